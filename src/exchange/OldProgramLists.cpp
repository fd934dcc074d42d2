/*
 * Fills two tables, customers and jobs, from the older program's Paradox tables. Reading follows
 * one pattern: the wanted fields go into the reader's lb, ReadParadoxTable opens the file, the
 * rows are taken from paradox.cds, and CloseParadoxTable ends it; one reader serves all tables in
 * turn. Jobs come in passes that build on each other: the two kind tables, then the index entries
 * with a report file, and last a pass over the whole job list that fills in kind, date and name.
 */
#include "exchange/OldProgramLists.h"

#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "exchange/FormParadox.h"
#include "exchange/OldProgramFiles.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The leading number of a descriptor names the field: the one beginning with 02 is read back below
// as f02.
const QStringList CustomerDescriptors = { u"01 05 Číslo odběratele"_s, u"02 30 Firma."_s, u"03 30 Firma"_s };

// The kind and the date sit in different fields of the two kind tables, so their numbers are
// passed in; the other five are the same for both.
QStringList kindJobDescriptors(const QString &typeNumber, const QString &dateNumber)
{
    return { u"03 05 Číslo Akce"_s, u"02 05 Číslo Odběratele"_s, typeNumber + u" 05 Typ tessora"_s,
        dateNumber + u" 20 Vykonáno OD"_s, u"05 38 Adresa akce - řádek1"_s, u"06 38 Adresa akce - řádek2"_s,
        u"07 38 Adresa akce - řádek3"_s };
}

const QStringList IndexDescriptors = { u"01 05 Druh tessora"_s, u"02 05 Číslo Odběratele"_s, u"03 05 Cislo Akce"_s };

const QStringList CommonDataDescriptors
    = { u"01 05 Typ tessora"_s, u"02 20 Vykonáno OD"_s, u"03 38 Řádek1"_s, u"04 38 Řádek2"_s, u"05 38 Řádek3"_s };

// TypTessora of the older program: a text that is no whole number counts as initial.
int inspectionKind(TFormParadox &paradox, const QString &field)
{
    // An empty or unreadable field gives 2; a whole number passes unchanged, also one other than 1
    // or 2.
    bool ok = false;
    const int kind = paradox.ParadoxFieldText(field).trimmed().toInt(&ok);
    return ok ? kind : 2;
}

// A text that is no date leaves Datum as it was, so a date stored by an earlier pass survives
// unreadable common data.
void setDateIfValid(ClientDataSet &jobs, const QString &text)
{
    if (const auto day = TryStrToDate(TrimBothSpaces(text)))
        jobs.FieldByName(u"Datum"_s).setAsDateTime(*day);
}

void appendCustomers(TFormParadox &paradox, OldProgramFiles &files, ClientDataSet &customers,
    const std::function<void(const QString &)> &progress)
{
    paradox.lb = CustomerDescriptors;
    if (!paradox.ReadParadoxTable(files.path(u"Data/Odberatl.db"_s)))
        return;
    const OldProgramWaitCursor wait;
    ClientDataSet &table = *paradox.cds;
    for (table.First(); !table.Eof(); table.Next()) {
        progress(u"Odběratel "_s + QString::number(table.RecNo()));
        customers.Append();
        customers.FieldByName(u"CisloOdberatele"_s).setAsInteger(paradox.ParadoxFieldInt(u"f01"_s));
        customers.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        customers.FieldByName(u"Firma"_s).setAsString(paradox.ParadoxFieldText(u"f02"_s));
        customers.FieldByName(u"FirmaPoznamka"_s).setAsString(paradox.ParadoxFieldText(u"f03"_s));
        customers.Post();
    }
    progress(u"ok"_s);
    paradox.CloseParadoxTable();
}

void appendKindJobs(TFormParadox &paradox, OldProgramFiles &files, ClientDataSet &jobs, int typAkce,
    const std::function<void(const QString &)> &progress)
{
    const bool electrical = typAkce == 1;
    const QString typeField = electrical ? u"f66"_s : u"f32"_s;
    const QString dateField = electrical ? u"f43"_s : u"f18"_s;
    // mid(1) turns the field name into its descriptor number, f66 into 66, which keeps the
    // descriptors and the reads below in step.
    paradox.lb = kindJobDescriptors(typeField.mid(1), dateField.mid(1));
    const QString path = electrical ? u"Data/Elektro/Akce-e.db"_s : u"Data/Hromosv/Akce-h.db"_s;
    if (!paradox.ReadParadoxTable(files.path(path)))
        return;
    const QString step = electrical ? u"Akce-E "_s : u"Akce-H "_s;
    ClientDataSet &table = *paradox.cds;
    for (table.First(); !table.Eof(); table.Next()) {
        progress(step + QString::number(table.RecNo()));
        jobs.Append();
        jobs.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        jobs.FieldByName(u"CisloAkce"_s).setAsInteger(paradox.ParadoxFieldInt(u"f03"_s));
        jobs.FieldByName(u"CisloOdberatele"_s).setAsInteger(paradox.ParadoxFieldInt(u"f02"_s));
        jobs.FieldByName(u"TypTessora"_s).setAsInteger(inspectionKind(paradox, typeField));
        setDateIfValid(jobs, paradox.ParadoxFieldText(dateField));
        jobs.FieldByName(u"NazevAkce"_s)
            .setAsString(OldJobName({ paradox.ParadoxFieldText(u"f05"_s), paradox.ParadoxFieldText(u"f06"_s),
                paradox.ParadoxFieldText(u"f07"_s) }));
        jobs.FieldByName(u"TypAkce"_s).setAsInteger(typAkce);
        jobs.Post();
    }
    paradox.CloseParadoxTable();
}

// The jobs of the index whose text report exists.
bool appendIndexedJobs(TFormParadox &paradox, OldProgramFiles &files, ClientDataSet &jobs,
    const std::function<void(const QString &)> &progress)
{
    paradox.lb = IndexDescriptors;
    if (!paradox.ReadParadoxTable(files.path(u"Data/Obsah-hd.db"_s)))
        return false;
    ClientDataSet &table = *paradox.cds;
    for (table.First(); !table.Eof(); table.Next()) {
        progress(u"Obsah-hd "_s + QString::number(table.RecNo()));
        const qint64 kind = paradox.ParadoxFieldInt(u"f01"_s);
        // The number, not the text of the field, names the file: nothing from the table can lead
        // the path elsewhere.
        const qint64 number = paradox.ParadoxFieldInt(u"f03"_s);
        const QString report
            = u"Data/"_s + OldKindFolder(int(kind)) + u"/Txtvysl/T"_s + QString::number(number) + u".txt"_s;
        // path() returns a path that does not exist when a name is not found, so a missing report
        // is skipped here. Job 12 of kind 1 needs Data/Elektro/Txtvysl/T12.txt; a kind other than
        // 1 is looked for under Hromosv.
        if (!QFileInfo(files.path(report)).isFile())
            continue;
        jobs.Append();
        jobs.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        jobs.FieldByName(u"CisloAkce"_s).setAsInteger(number);
        jobs.FieldByName(u"CisloOdberatele"_s).setAsInteger(paradox.ParadoxFieldInt(u"f02"_s));
        jobs.FieldByName(u"TypAkce"_s).setAsInteger(kind);
        jobs.Post();
    }
    paradox.CloseParadoxTable();
    return true;
}

// Kind of inspection, date and name of every listed job from its common data, where it has some.
void completeFromCommonData(TFormParadox &paradox, OldProgramFiles &files, ClientDataSet &jobs,
    const std::function<void(const QString &)> &progress)
{
    // Records are addressed by position, which works only while the list has no index and no
    // filter: with the Datum order active, writing a date could move the record and make the loop
    // skip or repeat a job.
    const int count = jobs.RecordCount();
    for (int record = 1; record <= count; ++record) {
        jobs.setRecNo(record);
        // Counts down the jobs still to do, from count - 1 to 0.
        progress(u"Akce "_s + QString::number(count - record));
        const QString path = u"Data/"_s + OldKindFolder(int(FieldIntOrZero(jobs, u"TypAkce"_s))) + u"/Spolecny/S"_s
            + QString::number(FieldIntOrZero(jobs, u"CisloAkce"_s)) + u".db"_s;
        paradox.lb = CommonDataDescriptors;
        if (!paradox.ReadParadoxTable(files.path(path)))
            continue;
        // An empty table changes nothing in the job but still has to be closed.
        if (!paradox.cds->IsEmpty()) {
            paradox.cds->First();
            jobs.Edit();
            jobs.FieldByName(u"TypTessora"_s).setAsInteger(inspectionKind(paradox, u"f01"_s));
            setDateIfValid(jobs, paradox.ParadoxFieldText(u"f02"_s));
            jobs.FieldByName(u"NazevAkce"_s)
                .setAsString(OldJobName({ paradox.ParadoxFieldText(u"f03"_s), paradox.ParadoxFieldText(u"f04"_s),
                    paradox.ParadoxFieldText(u"f05"_s) }));
            jobs.Post();
        }
        paradox.CloseParadoxTable();
    }
}

} // namespace

void DefineOldCustomerFields(ClientDataSet &customers)
{
    customers.setFieldDefs({
        { u"CisloOdberatele"_s, FieldType::Integer, 0 },
        { u"Sort"_s, FieldType::Text, 15 },
        { u"Firma"_s, FieldType::Text, 30 },
        { u"FirmaPoznamka"_s, FieldType::Text, 30 },
    });
    customers.setIndexFieldNames(u"CisloOdberatele"_s);
}

void DefineOldJobFields(ClientDataSet &jobs)
{
    // NazevAkce has room for three address lines of 38 characters and the two semicolons
    // OldJobName puts between them, 116 in all.
    jobs.setFieldDefs({
        { u"CisloOdberatele"_s, FieldType::Integer, 0 },
        { u"CisloAkce"_s, FieldType::Integer, 0 },
        { u"Sort"_s, FieldType::Text, 15 },
        { u"NazevAkce"_s, FieldType::Text, 116 },
        { u"TypTessora"_s, FieldType::Integer, 0 },
        { u"Datum"_s, FieldType::Date, 0 },
        { u"TypAkce"_s, FieldType::Integer, 0 },
    });
    jobs.setIndexFieldNames(u"Datum"_s);
}

QString OldJobName(const QStringList &addressLines)
{
    // The first line is taken even when empty, so a name can begin with a semicolon: " Hala 3 ",
    // "", "Brno" give "Hala 3;Brno", while "", "Brno" give ";Brno".
    QString name = addressLines.isEmpty() ? QString() : TrimBothSpaces(addressLines.first());
    for (qsizetype i = 1; i < addressLines.size(); ++i) {
        const QString line = TrimBothSpaces(addressLines.at(i));
        if (!line.isEmpty())
            name += u';' + line;
    }
    return name;
}

void LoadOldProgramLists(TFormParadox &paradox, OldProgramFiles &files, ClientDataSet &customers, ClientDataSet &jobs,
    const std::function<void(const QString &)> &progress)
{
    // Both lists are emptied before the first read, so rows of an earlier load do not survive even
    // when a table cannot be read.
    customers.EmptyDataSet();
    jobs.EmptyDataSet();
    appendCustomers(paradox, files, customers, progress);

    jobs.DisableControls();
    jobs.setFiltered(false);
    // The Datum order is put back only after the last pass, because completeFromCommonData steps
    // through the rows by number.
    jobs.setIndexFieldNames({});
    appendKindJobs(paradox, files, jobs, 1, progress);
    appendKindJobs(paradox, files, jobs, 2, progress);
    // The completion runs only when the index could be read; otherwise the jobs of the kind tables
    // keep what those tables gave them.
    if (appendIndexedJobs(paradox, files, jobs, progress)) {
        const OldProgramWaitCursor wait;
        completeFromCommonData(paradox, files, jobs, progress);
        progress(u"ok"_s);
    }
    jobs.setIndexFieldNames(u"Datum"_s);
    jobs.EnableControls();
}
