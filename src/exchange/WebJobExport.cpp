/*
 * Collects what the web upload of one job needs into the upload folder. ExportJobForWeb first
 * settles the current-job globals, then clears the folder and writes the customer and job rows;
 * exportByType adds the files that depend on the job's type, and loose files and attachments come
 * last. Nearly every step reads the current-job globals instead of taking the job as a parameter,
 * so they have to be set before any writer runs. The first step that fails ends the export with
 * false, and files already written stay in the folder.
 */
#include "exchange/WebJobExport.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobFiles.h"
#include "core/JobTypes.h"
#include "core/PageNavigation.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "exchange/JsonExport.h"
#include "exchange/UploadFiles.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Returns false so that a caller can set the message and leave in one statement; a null `error`
// drops the message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Sets a flag of the main window while it lives and puts back what it was.
class FlagScope
{
public:
    // The old value is taken before the flag is set, so scopes may nest: an inner one puts back
    // true and only the outermost restores the original value.
    explicit FlagScope(bool &flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_before; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    // A reference, so the flag has to outlive the scope.
    bool &m_flag;
    bool m_before;
};

// Values copied out of the row, so they stay usable once findJob has put the table's filter back.
struct JobRowData
{
    int type = 0;
    // Stays negative when no customer is known; ExportJobForWeb refuses that unless the customer
    // table is empty.
    qint64 customer = -1;
    QString name;
};

// The job's row wherever the job table's filter stands, without moving the table.
std::optional<JobRowData> findJob(ClientDataSet &jobs, qint64 number)
{
    // Declared before `all`, so it is destroyed after it: the flag is still set while the table's
    // former filter comes back.
    const FlagScope locked(FormMain->JobListUpdateLocked);
    const ShowAllRows all(jobs);
    for (int i = 0; i < jobs.visibleCount(); ++i) {
        const RowView row = jobs.visibleRow(i);
        if (row.integer(u"CisloAkce"_s) == number)
            return JobRowData { int(row.integer(u"TypAkce"_s)), row.integer(u"CisloOdberatele"_s),
                row.text(u"NazevAkce"_s) };
    }
    return std::nullopt;
}

bool writeDefects(TFormDB &db, QString *error)
{
    return WriteDatasetJson(*db.cdsZav, u'6', Globals.Job.CurrentJobNumber, error);
}

// The attachments: each file (no folder, no link) as "Y-" + job + "-" + n + ".xwp", and the list
// of their own names; no list when there is no file.
bool copyAttachments(QString *error)
{
    // The folder and both kinds of target name are built from the current job, so its context must
    // still be in place here.
    const QString &job = Globals.Job.CurrentJobNumber;
    const QString folder = Globals.Job.CurrentTypeDir + u"P-Priloh/P-"_s + job + u'/';
    QStringList list;
    int n = 0;
    for (const QString &name : RegularFilesIn(folder, u"*.*"_s)) {
        // Raised before use, so the first file gets number 1. The same padded number goes into the
        // target name and in front of "=" in the list, which ties the uploaded file to its own
        // name.
        const QString number = ZeroPadNumber(5, ++n);
        const QString source = folder + name;
        const QString target = Globals.UploadDir + u"Y-"_s + job + u'-' + number + u".xwp"_s;
        // Attachments can be large: a second name for the same file spares copying them, as the
        // upload only reads them and then removes its names. A copy where that is not possible.
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0
            && !CopyFileInBlocks(source, target, error))
            return false;
        list << number + u'=' + name;
    }
    if (list.isEmpty())
        return true;
    // Written after the last file is in place, so a failed copy leaves no list behind. join() puts
    // line ends only between entries; the added one closes the last line.
    return WriteFileAtomically(
        Globals.UploadDir + u"Y-"_s + job + u".xwi"_s, EncodeCp1250(list.join(u"\r\n"_s) + u"\r\n"_s), error);
}

// `db` may be null only for the register types, whose branch does not touch it; the other branches
// dereference it. The && chains run from left to right and stop at the first writer that fails, so
// `error` keeps that writer's message.
bool exportByType(TFormDB *db, const WebJobExportOptions &options, QString *error)
{
    const QString type = Globals.Job.CurrentJobType;
    const QString &job = Globals.Job.CurrentJobNumber;
    JobContext &context = Globals.Job;
    if (type == u"E"_s) {
        return CopyTextPageFiles(error) && WriteElectroTablesCsv(*db, 3, options.status, error)
            && WriteElectroTablesCsv(*db, 4, options.status, error) && writeDefects(*db, error)
            && CopyIntoUploadFolder(context.CurrentTypeDir + u"P-Pripoj/P-"_s + job + u".xwi"_s, error);
    }
    if (type == u"H"_s)
        return CopyTextPageFiles(error) && WriteLightningTablesCsv(*db, options.status, error)
            && writeDefects(*db, error);
    if (type == u"S"_s) {
        return WriteDatasetJson(*db->cdsMereni, u'1', job, error)
            && WriteDatasetJson(*db->cdsKontroly, u'2', job, error) && writeDefects(*db, error)
            && CopyTextPageFiles(error);
    }
    if (IsRegisterType(type)) {
        // Calling an empty std::function would throw, so an unset hook is turned into an ordinary
        // failure.
        if (!WebExportHooks::writeRegisterCsv) {
            if (error)
                *error = u"Evidenci zakázky nelze vyexportovat."_s;
            return false;
        }
        return WebExportHooks::writeRegisterCsv(options.status, error) && CopyTextPageFiles(error);
    }
    // The outline types: one defects file, written for each defects chapter.
    LoadJobOutline();
    if (!CopyTextPageFiles(error))
        return false;
    // The outline is counted from 1. With "zav" at entries 2 and 5, writeDefects runs twice, with
    // DefectsChapter 2 and then 5; with no such entry it does not run and the export still
    // succeeds.
    for (int n = 1; n <= context.ChapterOutlineCount; ++n) {
        if (context.ChapterOutline[size_t(n)].kind != u"zav"_s)
            continue;
        context.DefectsChapter = n;
        if (!writeDefects(*db, error))
            return false;
    }
    return true;
}

} // namespace

std::function<bool(QLabel *status, QString *error)> WebExportHooks::writeRegisterCsv;

bool CopyIntoUploadFolder(const QString &source, QString *error)
{
    // A missing file counts as success, because a job need not have each of these files; a folder
    // of that name is passed over too.
    if (!QFileInfo(source).isFile())
        return true;
    return CopyFileInBlocks(source, Globals.UploadDir + QFileInfo(source).fileName(), error);
}

std::unique_ptr<TFormDB> ReadOnlyDataModule(QString *error)
{
    std::unique_ptr<TFormDB> db;
    try {
        db = std::make_unique<TFormDB>();
    } catch (const TessoraError &e) {
        if (error)
            *error = e.message();
        return nullptr;
    }
    // Set before the check below, so the early return also frees the module without saving.
    db->NoSave = true;
    if (db->HasUnreadableTable()) {
        if (error)
            *error = u"Data akce %1 nelze odeslat: některý její soubor se nepodařilo přečíst."_s.arg(
                Globals.Job.CurrentJobNumber);
        return nullptr;
    }
    return db;
}

bool ExportJobForWeb(int jobNumber, const WebJobExportOptions &options, QString *error)
{
    if (!FormMain)
        return fail(error, u"Hlavní okno programu není otevřené."_s);
    ClientDataSet &customers = *FormMain->cdsOdber;
    ClientDataSet &jobs = *FormMain->cdsAkce;
    // Made before the context is changed, so each return below restores it. It also outlives `db`,
    // which is therefore freed while the exported job is still the current one.
    const JobContextGuard keepJob;

    qint64 customer = -1;
    if (jobNumber == 0) {
        if (Globals.Job.CurrentJobType == u"X"_s)
            return fail(error, u"Není vybraná žádná akce."_s);
        // The job's own customer, which the customer list normally stands on.
        if (HasCurrentRow(jobs))
            customer = jobs.FieldByName(u"CisloOdberatele"_s).asInteger();
        else if (HasCurrentRow(customers))
            customer = customers.FieldByName(u"CisloOdberatele"_s).asInteger();
    } else {
        // `row` is tested first, so SetJobContext never sees an empty result; its own refusal ends
        // in the same message.
        const std::optional<JobRowData> row = findJob(jobs, jobNumber);
        if (!row || !SetJobContext(row->type, jobNumber, row->name))
            return fail(error, u"Akce č. %1 nebyla nalezena, její data nelze odeslat."_s.arg(jobNumber));
        customer = row->customer;
    }

    // Only after the job is settled: a job that is not found leaves the folder's earlier content
    // alone.
    ClearWebExportFolder();
    if (!customers.IsEmpty()) {
        if (customer < 0)
            return fail(error, u"Odběratel akce nebyl nalezen, její data nelze odeslat."_s);
        const FlagScope locked(FormMain->CustomerListUpdateLocked);
        if (!WriteDatasetJson(customers, u'O', JobNumberText(customer), error))
            return false;
    }
    {
        // The block ends the lock right after the write, before the data module is made.
        const FlagScope locked(FormMain->JobListUpdateLocked);
        if (!WriteDatasetJson(jobs, u'A', Globals.Job.CurrentJobNumber, error))
            return false;
    }

    const QString type = Globals.Job.CurrentJobType;
    std::unique_ptr<TFormDB> db;
    // The globals get their defects chapter or outline before the module is made for the current
    // job. Register types need no module, and `db` stays null for them.
    if (!IsRegisterType(type)) {
        if (type == u"E"_s)
            Globals.Job.DefectsChapter = 6;
        else if (type == u"H"_s)
            Globals.Job.DefectsChapter = 4;
        else if (type == u"S"_s)
            Globals.Job.DefectsChapter = 3;
        else
            LoadJobOutline();
        db = ReadOnlyDataModule(error);
        if (!db)
            return false;
    }
    if (!exportByType(db.get(), options, error))
        return false;
    db.reset();

    const QString &job = Globals.Job.CurrentJobNumber;
    const QString &typeDir = Globals.Job.CurrentTypeDir;
    if (!CopyIntoUploadFolder(typeDir + u"V-VykazA/V-"_s + job + u".xwi"_s, error)
        || !CopyIntoUploadFolder(typeDir + u"F-Fa/F-"_s + job + u".xwi"_s, error))
        return false;
    // Without the option the result is true and the attachments folder is not looked at.
    return !options.attachments || copyAttachments(error);
}
