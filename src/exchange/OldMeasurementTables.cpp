/*
 * Copies the measurement tables of one job of the older program into the current datasets, through
 * the Paradox reader. There are three pairs of tables, each with a master and a detail:
 * switchboards and circuits, rooms and appliances, objects and electrodes. The old masters point
 * to their details by first and last record number, so importMaster notes these spans in m_ranges
 * together with the new keys, and importDetail uses them to link the copied rows. m_ranges holds
 * one master table at a time, so each detail import has to follow its own master import directly.
 */
#include "exchange/OldMeasurementTables.h"

#include "core/FormDB.h"
#include "core/JobFiles.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "exchange/FormParadox.h"
#include "exchange/OldProgramFiles.h"
#include "platform/ClientDataSet.h"
#include "platform/Numbers.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString LineBreak = u"\r\n"_s;

// Empty or unreadable text gives 0, so "12a" is stored as 0 just like a real zero.
qint64 wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// No value lets the caller choose what a bad number means: the electrodes store 0, the appliances
// report it.
std::optional<double> decimalNumber(const QString &text)
{
    return TryStrToFloat(FixDecimalSeparator(text.trimmed()));
}

// Unlike wholeNumber it keeps an unreadable text apart from 0, because a wrong record number would
// link the wrong details. Values beyond int are refused instead of being cut.
std::optional<int> recordNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// Field names have two digits and count from 1: 3 gives "f03".
QString field(int number)
{
    return u"f%1"_s.arg(number, 2, 10, QChar(u'0'));
}

} // namespace

// The number is the position in the list, counted from 0: "1" gives "M Ohm". Text that is no
// number or lies outside 0 to 6 gives an empty name.
QString OldUnitName(const QString &number)
{
    static const std::array<QString, 7> units = { u"Ohm"_s, u"M Ohm"_s, u"m"_s, u"V"_s, u"mA"_s, u"s"_s, u"ms"_s };
    bool ok = false;
    const int value = number.trimmed().toInt(&ok);
    return ok && value >= 0 && value < int(units.size()) ? units[size_t(value)] : QString();
}

QString OldCategoryName(const QString &number)
{
    // The empty first entry keeps the position equal to the old number, so "1" gives "světelná"
    // and "0" no category.
    static const std::array<QString, 5> categories
        = { QString(), u"světelná"_s, u"tepelná"_s, u"motorová"_s, u"jiná"_s };
    bool ok = false;
    const int value = number.trimmed().toInt(&ok);
    return ok && value >= 0 && value < int(categories.size()) ? categories[size_t(value)] : QString();
}

// What differs between the three master tables.
struct OldMeasurementImport::Master
{
    // Relative to the older program's folder; importMaster resolves it. A detail's path is passed
    // to importDetail already resolved, because the appliances are read from a copy elsewhere.
    QString path;
    // Its length is also the number of fields read per record, so the entries have to match the
    // positions used in fill.
    QStringList descriptors;
    QString cannotOpen;
    QString startLog;
    QString progressWord;
    QString countLog;
    ClientDataSet *target;
    // Read back from the posted row and stored in the details' linkField.
    QString keyField;
    // Counted from 1, whereas the list given to fill counts from 0: field 5 is fields[4].
    int firstField; // the fields holding the first and last detail record
    int lastField;
    // Called between Append and Post, after the common fields are set; it just sets fields.
    std::function<void(const QStringList &, ClientDataSet &)> fill;
};

// What differs between the three detail tables.
struct OldMeasurementImport::Detail
{
    QStringList descriptors;
    QString cannotOpen;
    QString startLog;
    QString progressWord;
    QString countLog;
    QString masterWord; // "Rozvaděč", ... in messages about a range
    QString detailWords; // "obvody", ...
    // Not read during the import, just moved to its first row at the end.
    ClientDataSet *master;
    ClientDataSet *target;
    // Field of the target that receives the key of the new master row.
    QString linkField;
    std::function<void(const QStringList &, ClientDataSet &)> fill;
};

OldMeasurementImport::OldMeasurementImport(
    TFormParadox &paradox, OldProgramFiles &files, TFormDB &db, int oldJobNumber, OldImportReport report)
    : m_paradox(paradox), m_files(files), m_db(db), m_job(oldJobNumber), m_report(std::move(report))
{
}

// The job number is not padded: folders "Elektro" and "Mereni1", letter "N" and job 12 give
// "Data/Elektro/Mereni1/N12.db".
QString OldMeasurementImport::tablePath(const QString &kindFolder, const QString &folder, const QString &letter) const
{
    return u"Data/"_s + kindFolder + u'/' + folder + u'/' + letter + QString::number(m_job) + u".db"_s;
}

// False means that all fields are empty, and the callers skip such a record. The list gets "count"
// entries in either case, so the fixed positions used in fill exist.
bool OldMeasurementImport::readFields(int count, QStringList &fields)
{
    fields.clear();
    bool any = false;
    for (int n = 1; n <= count; ++n) {
        fields << m_paradox.ParadoxFieldText(field(n));
        any = any || !fields.last().isEmpty();
    }
    return any;
}

// Needs a row that was just appended and is not yet posted.
void OldMeasurementImport::setCommonFields(ClientDataSet &table, bool master)
{
    table.FieldByName(u"Sort"_s).setAsString(NewSortKey());
    table.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
    // The field of this name is set as a Boolean in the master tables and as an integer in the
    // detail tables.
    if (master)
        table.FieldByName(u"Zavada"_s).setAsBoolean(false);
    else
        table.FieldByName(u"Zavada"_s).setAsInteger(0);
}

void OldMeasurementImport::importMaster(const Master &master)
{
    // Cleared before the table is opened, so that after a failure the next detail import finds no
    // spans and cannot link rows to the masters of an earlier table.
    m_ranges.clear();
    // The descriptors have to be in place before the reader opens the table.
    m_paradox.lb = master.descriptors;
    if (!m_paradox.ReadParadoxTable(m_files.path(master.path))) {
        m_report.error(master.cannotOpen);
        return;
    }
    m_report.log(master.startLog, {});
    ClientDataSet &target = *master.target;
    // Emptied only after the old table could be opened; a failed import leaves the rows already
    // there.
    target.EmptyDataSet();
    ClientDataSet &source = *m_paradox.cds;
    QStringList fields;
    for (source.First(); !source.Eof(); source.Next()) {
        // The position in the old table, blank records included, so that messages name the record
        // as the older program counts it.
        const int record = source.RecNo();
        m_report.progress(master.progressWord + QString::number(record));
        if (!readFields(int(master.descriptors.size()), fields))
            continue;
        target.Append();
        setCommonFields(target, true);
        master.fill(fields, target);
        target.Post();
        OldRecordRange range;
        // Neither setCommonFields nor the fill functions set this field, so it is read from the
        // row after Post.
        range.key = target.FieldByName(master.keyField).asInteger();
        range.masterRecord = record;
        const auto first = recordNumber(fields.at(master.firstField - 1));
        const auto last = recordNumber(fields.at(master.lastField - 1));
        // Both numbers have to be readable. The zeros set below for a missing one are never used,
        // since importDetail checks this flag first.
        range.readable = first && last;
        range.first = first.value_or(0);
        range.last = last.value_or(0);
        // Stored even when unreadable, so that importDetail can report the master whose details
        // are left out.
        m_ranges.push_back(range);
    }
    m_report.progress(u"ok"_s);
    // The reader is shared by all imports, so the table is closed before the next one is read.
    m_paradox.CloseParadoxTable();
    m_report.log(master.countLog, QString::number(m_ranges.size()));
}

// False only when the table cannot be opened. Spans that cannot be used are reported and skipped,
// and the result is still true.
bool OldMeasurementImport::importDetail(const Detail &detail, const QString &path)
{
    m_paradox.lb = detail.descriptors;
    if (!m_paradox.ReadParadoxTable(path)) {
        m_report.error(detail.cannotOpen);
        return false;
    }
    m_report.log(detail.startLog, {});
    ClientDataSet &target = *detail.target;
    ClientDataSet &source = *m_paradox.cds;
    // Upper limit for the record numbers, which count from 1.
    const int available = source.RecordCount();
    // The detail shows the rows of one master; while the rows of all are added it shows all.
    target.setFiltered(false);
    target.EmptyDataSet();
    int count = 0;
    QStringList fields;
    for (size_t b = 0; b < m_ranges.size(); ++b) {
        const OldRecordRange &range = m_ranges[b];
        const QString master = detail.masterWord + u' ' + QString::number(range.masterRecord);
        if (!range.readable) {
            m_report.error(master + u": čísla záznamů nelze převést, "_s + detail.detailWords + u" nenačteny"_s);
            continue;
        }
        // An end before the start, such as 5 to 4, means a master without details and is passed
        // over silently. 0 to 0 is no such case and is reported below.
        if (range.last < range.first)
            continue;
        // A span that is partly outside is dropped whole: with 10 records, 8 to 12 loads nothing,
        // not even 8 to 10.
        if (range.first < 1 || range.last > available) {
            m_report.error(master
                + u": záznamy %1 až %2 nejsou v tabulce (má %3 záznamů), "_s.arg(range.first)
                      .arg(range.last)
                      .arg(available)
                + detail.detailWords + u" nenačteny"_s);
            continue;
        }
        // Both ends belong to the span: 3 to 5 reads three records. A record that lies in the
        // spans of two masters is copied for both.
        for (int k = range.first; k <= range.last; ++k) {
            source.setRecNo(k);
            // Shows the position among the imported masters, which falls behind the old record
            // number once blank records were skipped.
            m_report.progress(detail.progressWord + QString::number(b + 1) + u'-' + QString::number(k));
            if (!readFields(int(detail.descriptors.size()), fields))
                continue;
            target.Append();
            setCommonFields(target, false);
            // Replaces the old link by record span with the new key of the master.
            target.FieldByName(detail.linkField).setAsInteger(range.key);
            detail.fill(fields, target);
            target.Post();
            ++count;
        }
    }
    // Turned on again before the master moves, so that the detail shows the rows of a single
    // master from then on.
    target.setFiltered(true);
    detail.master->First(); // shows the details of the first master again
    m_report.progress(u"ok"_s);
    m_paradox.CloseParadoxTable();
    m_report.log(detail.countLog, QString::number(count));
    return true;
}

// Has to run before ImportOldCircuits, which takes its spans from fields 5 and 6 of this table.
void OldMeasurementImport::ImportOldSwitchboards()
{
    importMaster({ tablePath(u"Elektro"_s, u"Mereni1"_s, u"N"_s),
        { u"01 56 Místo měření"_s, u"02 78 Popis-řádek 1"_s, u"03 78 Popis-řádek 2"_s, u"04 78 Popis-řádek 3"_s,
            u"05 07 OD zaznamu"_s, u"06 07 DO zaznamu"_s },
        u"nelze otevřít db rozvaděčů"_s, u"Start načítání rozvaděčů"_s, u"Rozvaděč "_s, u"Načteny rozvaděče"_s,
        m_db.cdsRozv1, u"CisloMista"_s, 5, 6, [](const QStringList &f, ClientDataSet &t) {
            t.FieldByName(u"MistoMereni"_s).setAsString(f[0]);
            // Three old description lines become one text. Breaks left by empty lines at the end
            // are trimmed, while an empty line in the middle stays: "a", "", "c" keep three lines.
            t.FieldByName(u"Popis"_s)
                .setAsString(TrimTrailingLineBreaks(f[1] + LineBreak + f[2] + LineBreak + f[3] + LineBreak));
        } });
}

// Uses the spans left by ImportOldSwitchboards; the link field CisloMista carries the
// switchboard's key.
void OldMeasurementImport::ImportOldCircuits()
{
    importDetail({ { u"01 16 Jištění obvodu"_s, u"02 38 Jméno a popis obvodu"_s, u"03 28 Dimenze přívodu"_s,
                       u"04 20 Izolační odpor"_s },
                     u"nelze otevřít db obvodů"_s, u"Start načítání obvodů"_s, u"Obvod "_s, u"Načteny obvody"_s,
                     u"Rozvaděč"_s, u"obvody"_s, m_db.cdsRozv1, m_db.cdsRozv2, u"CisloMista"_s,
                     [](const QStringList &f, ClientDataSet &t) {
                         t.FieldByName(u"JisteniObvodu"_s).setAsString(f[0]);
                         t.FieldByName(u"JmenoPopisObvodu"_s).setAsString(f[1]);
                         t.FieldByName(u"DimenzePrivodu"_s).setAsString(f[2]);
                         t.FieldByName(u"IzolacniOdpor"_s).setAsString(f[3]);
                     } },
        m_files.path(tablePath(u"Elektro"_s, u"Mereni2"_s, u"M"_s)));
}

// Fields 4 and 5 hold the appliance span, so fill leaves out f[3] and f[4].
void OldMeasurementImport::ImportOldRooms()
{
    importMaster({ tablePath(u"Elektro"_s, u"Prostor1"_s, u"P"_s),
        { u"01 50 Název prostoru"_s, u"02 35 Poznámka k prostoru"_s, u"03 07 Prostředí prostoru"_s,
            u"04 07 OD záznamu"_s, u"05 07 DO záznamu"_s, u"06 07 Měrná jednotka"_s, u"07 01 Doba odpojení"_s },
        u"nelze otevřít db místností"_s, u"Start načítání místností"_s, u"Místnost "_s, u"Načteny místnosti"_s,
        m_db.cdsMist1, u"CisloMist"_s, 4, 5, [](const QStringList &f, ClientDataSet &t) {
            t.FieldByName(u"NazevProstoru"_s).setAsString(f[0]);
            t.FieldByName(u"Poznamka"_s).setAsString(f[1]);
            t.FieldByName(u"Prostredi"_s).setAsInteger(wholeNumber(f[2]));
            // The old table stores the unit as a number; an unknown one leaves the field empty.
            t.FieldByName(u"MernaJednotka"_s).setAsString(OldUnitName(f[5]));
            t.FieldByName(u"DobaOdpojeni"_s).setAsString(f[6]);
        } });
}

void OldMeasurementImport::ImportOldAppliances()
{
    // The table names a field "P [W]"; it is read from a copy that names it "P WWW". The copy goes
    // to a temporary folder: nothing is ever written into the older program's folder.
    const QTemporaryDir copies;
    const QString source = m_files.path(tablePath(u"Elektro"_s, u"Prostor2"_s, u"Q"_s));
    const QString copy = copies.path() + u"/Qxw.db"_s;
    QString error;
    // A missing source is no copy error: nothing is copied, and importDetail then reports that the
    // table cannot be opened. The temporary folder is deleted when "copies" goes out of scope, so
    // it has to outlive the import below.
    if (QFileInfo(source).isFile() && (!copies.isValid() || !CopyFilePatchingMarker(source, copy, &error)))
        m_report.error(error.isEmpty() ? u"dočasnou kopii tabulky spotřebičů nelze vytvořit"_s : error);

    // A copy of the callback, which the function below captures by value and so needs no access to
    // this object.
    std::function<void(const QString &)> reportError = m_report.error;
    const bool read = importDetail(
        { { u"01 07 Počet spotřebičů"_s, u"02 30 Popis spotřebiče"_s, u"03 02 IP"_s, u"04 07 N x"_s, u"05 12 P WWW"_s,
              u"06 07 Kategor."_s, u"07 12 OchNDN"_s, u"08 15 Poznámka"_s },
            u"nelze otevřít db spotřebičů"_s, u"Start načítání spotřebičů"_s, u"Spotřebič "_s, u"Načteny spotřebiče"_s,
            u"Místnost"_s, u"spotřebiče"_s, m_db.cdsMist1, m_db.cdsMist2, u"CisloMist"_s,
            [reportError](const QStringList &f, ClientDataSet &t) {
                t.FieldByName(u"PocetSpotrebicu"_s).setAsInteger(wholeNumber(f[0]));
                t.FieldByName(u"PopisSpotrebice"_s).setAsString(f[1]);
                t.FieldByName(u"IP"_s).setAsString(f[2]);
                t.FieldByName(u"Nx"_s).setAsInteger(wholeNumber(f[3]));
                t.FieldByName(u"P"_s).setAsInteger(wholeNumber(f[4]));
                t.FieldByName(u"Kategorie"_s).setAsString(OldCategoryName(f[5]));
                // A number is stored, an empty text leaves the field unset without a message, and
                // anything else is reported. The rest of the row is kept in all three cases.
                if (const auto value = decimalNumber(f[6]))
                    t.FieldByName(u"OchNDN"_s).setAsFloat(*value);
                else if (!f[6].trimmed().isEmpty())
                    reportError(u"spotřebič \""_s + f[1] + u"\": OchNDN \""_s + f[6] + u"\" není číslo, nenačteno"_s);
                t.FieldByName(u"Poznamka"_s).setAsString(f[7]);
            } },
        copy);
    // The totals are computed from the new rows, so they are skipped when the table could not be
    // opened, but not when single spans were refused.
    if (!read)
        return;
    m_db.StoreApplianceTotals();
    m_report.log(u"Spotřebiče sečteny"_s, {});
}

// The electrode spans are in fields 8 and 9, past the seven values that fill uses.
void OldMeasurementImport::ImportOldObjects()
{
    importMaster({ tablePath(u"Hromosv"_s, u"Mereni1"_s, u"N"_s),
        { u"01 56 Měřený objekt"_s, u"02 07 Počet jímačů"_s, u"03 07 Počet svodů"_s, u"04 25 Mataprůřez svodu 1"_s,
            u"05 25 Mataprůřez svodu 2"_s, u"06 25 Mataprůřez svodu 3"_s, u"07 12 Měřeno jako celek"_s,
            u"08 07 OD zaznamu"_s, u"09 07 DO zaznamu"_s },
        u"nelze otevřít db objektů"_s, u"Start načítání objektů"_s, u"Objekt "_s, u"Načteny objekty"_s, m_db.cdsMer1,
        u"CisloObjektu"_s, 8, 9, [](const QStringList &f, ClientDataSet &t) {
            t.FieldByName(u"NazevObjektu"_s).setAsString(f[0]);
            t.FieldByName(u"PocetJimacu"_s).setAsInteger(wholeNumber(f[1]));
            t.FieldByName(u"PocetSvodu"_s).setAsInteger(wholeNumber(f[2]));
            t.FieldByName(u"MatPrurez1"_s).setAsString(f[3]);
            t.FieldByName(u"MatPrurez2"_s).setAsString(f[4]);
            t.FieldByName(u"MatPrurez3"_s).setAsString(f[5]);
            // An empty or unreadable measurement becomes 0 without a message.
            t.FieldByName(u"Namereno"_s).setAsFloat(decimalNumber(f[6]).value_or(0));
            t.FieldByName(u"Poznamka"_s).setAsString({});
        } });
}

// Relies on the spans of ImportOldObjects and links the rows through CisloObjektu.
void OldMeasurementImport::ImportOldElectrodes()
{
    importDetail(
        { { u"01 07 Zemnič Nr."_s, u"02 12 Odpor"_s }, u"nelze otevřít db měření"_s, u"Start načítání měření"_s,
            u"Měření "_s, u"Načteno měření"_s, u"Objekt"_s, u"měření"_s, m_db.cdsMer1, m_db.cdsMer2, u"CisloObjektu"_s,
            [](const QStringList &f, ClientDataSet &t) {
                t.FieldByName(u"Zemnic"_s).setAsString(f[0]);
                // Unreadable resistance is stored as 0 and not reported, unlike OchNDN of the
                // appliances.
                t.FieldByName(u"Odpor"_s).setAsFloat(decimalNumber(f[1]).value_or(0));
            } },
        m_files.path(tablePath(u"Hromosv"_s, u"Mereni2"_s, u"M"_s)));
}
