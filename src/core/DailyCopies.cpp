/*
 * Keeps dated copies of the customer and job tables and tells whether a pair of them could stand
 * in for the live tables. KeepDailyCopies has to run before a save, since it copies what is on the
 * disk. The job-table copy stands for its pair: listing, pruning and the notice start from its
 * name and reach the customer copy through the shared date prefix. Nothing here loads a copy into
 * the live tables; a pending restore is only read from the settings, so that its pair is spared.
 */
#include "core/DailyCopies.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobFiles.h"
#include "core/JobLists.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr int KeptDays = 5;
// "yyyy-mm-dd" takes 10 characters and the dash after it is the eleventh.
constexpr int PrefixLength = 11;

// Copies the table file atomically and gives the copy the table's last-write time, which the
// restore window shows.
bool copyTable(const QString &source, const QString &target)
{
    const QDateTime written = QFileInfo(source).lastModified();
    if (!CopyFileInBlocks(source, target))
        return false;
    QFile copy(target);
    // Setting the time needs an open file, and ReadWrite does not truncate it. If the time cannot
    // be set, the copy still counts as made.
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(written, QFileDevice::FileModificationTime);
    return true;
}

// The prefix of the copy that the next start is to load, if any.
QString pendingRestorePrefix()
{
    const IniFile settings(Globals.DataDir + DataLayout::SettingsFile);
    const QString name = settings.ReadString(u"OBNOVENI"_s, u"Soubor"_s, {});
    // An empty prefix equals that of no listed copy, so without a pending restore the pruning
    // spares nothing extra.
    return name.isEmpty() ? QString() : DailyCopyPrefix(name);
}

} // namespace

QString DailyCopiesDir()
{
    return Globals.DataDir + DataLayout::DailyCopiesFolder + u'/';
}

QStringList DailyCopyNames()
{
    // The pruning and the search for the newest pair both rely on the sorted order.
    QStringList names;
    const QFileInfoList entries
        = QDir(DailyCopiesDir())
              .entryInfoList({ u"*"_s + DataLayout::JobsFile }, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries)
        names << entry.fileName();
    return names;
}

QString DailyCopyPrefix(const QString &fileName)
{
    return fileName.left(PrefixLength);
}

bool KeepDailyCopies()
{
    const QString jobs = Globals.DataDir + DataLayout::JobsFile;
    const QFileInfo jobsInfo(jobs);
    if (!jobsInfo.isFile())
        return true;

    // The job table is copied last: its copy marks a pair as complete, so a pair cut short is
    // copied again at the next save.
    bool copied = true;
    const QString dir = DailyCopiesDir();
    // The day is that of the job table's last write, not today: a table last written yesterday is
    // copied under yesterday's date. Once that day has its job copy, later saves leave it as it
    // is.
    const QString prefix = FormatDateTime(u"yyyy-mm-dd-"_s, jobsInfo.lastModified());
    if (!QFileInfo::exists(dir + prefix + DataLayout::JobsFile)) {
        const QString customers = Globals.DataDir + DataLayout::CustomersFile;
        copied = QDir().mkpath(dir);
        // A missing customer table is no failure; the job table is then copied alone. A customer
        // copy that fails does stop the job copy.
        if (copied && QFileInfo(customers).isFile())
            copied = copyTable(customers, dir + prefix + DataLayout::CustomersFile);
        copied = copied && copyTable(jobs, dir + prefix + DataLayout::JobsFile);
    }

    QStringList names = DailyCopyNames();
    // Takes the newest five names off the list, so that what is left can be deleted: of 7 names
    // the 2 oldest remain. With five or fewer, the minimum empties the list instead of stepping
    // before its start.
    names.erase(names.end() - std::min<qsizetype>(KeptDays, names.size()), names.end());
    const QString pending = pendingRestorePrefix();
    for (const QString &name : std::as_const(names)) {
        const QString old = DailyCopyPrefix(name);
        if (old == pending)
            continue;
        // The job copy goes first: if the pruning is cut short, the customer copy left behind is
        // not listed as a pair.
        QFile::remove(dir + old + DataLayout::JobsFile);
        QFile::remove(dir + old + DataLayout::CustomersFile);
    }
    return copied;
}

DailyCopyPairCheck CheckDailyCopyPair(const QString &jobsCopyName)
{
    // The name comes from the settings file: only a plain name of the copies' folder is taken.
    if (jobsCopyName.contains(u'/') || jobsCopyName.contains(u'\\') || jobsCopyName.startsWith(u'.'))
        return { DailyCopyPairCheck::Unusable, u"„%1“ není název denní zálohy."_s.arg(jobsCopyName) };
    const QString prefix = DailyCopiesDir() + DailyCopyPrefix(jobsCopyName);
    const struct
    {
        QString file;
        void (*define)(ClientDataSet &);
    } tables[] = { { prefix + DataLayout::CustomersFile, DefineCustomerFields },
        { prefix + DataLayout::JobsFile, DefineJobFields } };
    for (const auto &table : tables) {
        const QFileInfo info(table.file);
        const QString shown = QDir::toNativeSeparators(table.file);
        // Tested before exists(), which follows links and would report a dangling one as missing.
        if (info.isSymLink())
            return { DailyCopyPairCheck::Unusable,
                u"Soubor %1 je odkaz na jiný soubor, záloha se z něj neobnoví."_s.arg(shown) };
        if (!info.exists())
            return { DailyCopyPairCheck::Missing, u"K záloze chybí soubor %1."_s.arg(shown) };
        // A trial load into a scratch dataset with the fields of that table; the live tables are
        // not touched.
        ClientDataSet copy;
        table.define(copy);
        const ClientDataSet::LoadResult loaded = copy.LoadFromFile(table.file);
        if (loaded.status != ClientDataSet::LoadResult::Loaded)
            return { DailyCopyPairCheck::Unusable,
                loaded.error.isEmpty() ? u"Soubor %1 nelze přečíst."_s.arg(shown) : loaded.error };
    }
    return {};
}

QString NewestDailyCopyPair()
{
    const QStringList names = DailyCopyNames();
    // Goes from the newest name back and passes over days without a customer copy. Only presence
    // is tested here; CheckDailyCopyPair tests whether the files can be read.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        if (QFileInfo::exists(DailyCopiesDir() + DailyCopyPrefix(*it) + DataLayout::CustomersFile))
            return *it;
    }
    return {};
}

QString MissingTablesNotice()
{
    QStringList missing;
    if (!QFileInfo::exists(Globals.DataDir + DataLayout::CustomersFile))
        missing << u"tabulka odběratelů (%1)"_s.arg(DataLayout::CustomersFile);
    if (!QFileInfo::exists(Globals.DataDir + DataLayout::JobsFile))
        missing << u"tabulka akcí (%1)"_s.arg(DataLayout::JobsFile);
    // The folder is searched only when a table is missing. Without a pair to offer there is no
    // notice, even if both tables are absent.
    const QString newest = missing.isEmpty() ? QString() : NewestDailyCopyPair();
    if (newest.isEmpty())
        return {};
    // Taking 10 characters drops the closing dash. Qt writes the month as MM, while FormatDateTime
    // takes m or mm. A name without a valid date is shown by its prefix.
    const QDate date = QDate::fromString(DailyCopyPrefix(newest).left(10), u"yyyy-MM-dd"_s);
    return u"V datové složce chybí %1, ve složce „%2“ jsou však jejich denní zálohy. Nejnovější je ze dne %3 "
           u"(%4).\r\n\r\nProgram je sám nenačte: zálohu obnovíte stiskem pravého tlačítka myši na tlačítku "
           u"„Nová akce“ se současně drženou klávesou Alt."_s.arg(missing.join(u" a "_s), DataLayout::DailyCopiesFolder,
               date.isValid() ? FormatDateTime(u"d.m.yyyy"_s, date.startOfDay()) : DailyCopyPrefix(newest), newest);
}
