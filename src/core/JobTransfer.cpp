#include "core/JobTransfer.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormImpNew.h"
#include "core/FormMain.h"
#include "core/JobFiles.h"
#include "core/JobListFilters.h"
#include "core/JobTypes.h"
#include "core/NewJob.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "core/WindowPlacement.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/SafeFile.h"
#include "platform/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString NullMarker = u"#xwSpecCode#@#Null#@"_s;
const QString OriginSection = u"RUZNE"_s;
const QString JobSection = u"AKCE"_s;
const QString SettingsSection = u"EXP-IMP"_s;
const QString TransferMask = u"A-??????.xwi"_s;
const QString JobKey = u"CisloAkce"_s;
const QString CustomerKey = u"CisloOdberatele"_s;
const QString SortKey = u"Sort"_s;
// Where the files of an import wait until all of them have arrived, and where the files they
// replace wait until the new ones are in place: beside the data folder's type folders, on the
// same disk, so that the swap is a set of renames.
const QString StagingFolder = u"xwt-import"_s;
const QString ReplacedFolder = u"xwt-import-old"_s;
const QString MemoLineBreak = u"\x01\x02"_s;
constexpr int SortKeyLength = 15;
// Day numbers of 1.1.100 and 31.12.9999.
constexpr double FirstDay = -657434.0;
constexpr double LastDay = 2958466.0;

QString settingsPath()
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool isJobType(qint64 typAkce)
{
    return typAkce >= 1 && typAkce <= JobTypeLetters.size();
}

// The letter of the type folder; "X" (no type folder, only the transfer file) for a type the
// program does not know.
QString typeLetterOf(qint64 typAkce)
{
    return isJobType(typAkce) ? JobTypeLetter(int(typAkce)) : u"X"_s;
}

bool isDateField(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime;
}

// A value on one line of the file: the line breaks of a memo as 01 02, any other as a blank.
QString oneLine(const QString &text, bool memo)
{
    QString value = memo ? QString(text).replace(u"\r\n"_s, MemoLineBreak) : text;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    return value;
}

QString fieldValueText(ClientDataSet &jobs, const FieldDef &def)
{
    Field field = jobs.FieldByName(def.name);
    if (field.isNull())
        return NullMarker;
    if (isDateField(def.type))
        return TransferDateText(field.asDateTime());
    return oneLine(field.asString(), def.type == FieldType::Memo);
}

std::optional<bool> parseBoolean(const QString &text)
{
    if (text.compare(u"True"_s, Qt::CaseInsensitive) == 0 || text == u"-1"_s || text == u"1"_s)
        return true;
    if (text.compare(u"False"_s, Qt::CaseInsensitive) == 0 || text == u"0"_s)
        return false;
    return std::nullopt;
}

// The value of a field as the import assigns it; nothing when the text does not fit the type.
std::optional<QVariant> convertValue(const FieldDef &def, const QString &text)
{
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (const auto number = TryStrToInt(text))
            return QVariant(*number);
        return std::nullopt;
    case FieldType::Float:
    case FieldType::Currency:
        if (const auto number = TryStrToFloat(text))
            return QVariant(*number);
        return std::nullopt;
    case FieldType::Date:
    case FieldType::DateTime:
        if (const auto day = ParseTransferDate(text))
            return QVariant(*day);
        return std::nullopt;
    case FieldType::Boolean:
        if (const auto flag = parseBoolean(text))
            return QVariant(*flag);
        return std::nullopt;
    case FieldType::Memo:
        return QVariant(QString(text).replace(MemoLineBreak, u"\r\n"_s));
    case FieldType::Text:
    case FieldType::Blob:
        return QVariant(text);
    }
    return std::nullopt;
}

bool isSortKey(const QString &text)
{
    return text.size() == SortKeyLength
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Characters 3 to 8 of a transfer file's name as a number; nothing when they are no number.
std::optional<int> numberOfTransferFile(const QString &fileName)
{
    const QString digits = fileName.mid(2, 6);
    if (digits.size() != 6
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return digits.toInt();
}

bool isLinkOrMissingFolder(const QString &folder)
{
    const QFileInfo info(QDir::cleanPath(folder));
    return info.isSymLink() || !info.isDir();
}

double listDate(const IniFile &file, const QString &section, const QString &key)
{
    return ParseTransferDate(file.ReadString(section, key, {})).value_or(0.0);
}

// ---- the swap of the staged files ------------------------------------------------------------

struct FileMove
{
    QString from;
    QString to;
};

// Every regular file under the folder, as paths relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            files.append(QDir(folder).relativeFilePath(it.filePath()));
    }
    return files;
}

// A path relative to a data root ("Elektro/3-Rozv1/3-000004.xw1", "Elektro/P-Priloh/P-000004/a.jpg")
// with the job number of its file or attachments folder replaced.
QString renumbered(const QString &relative, int number)
{
    QStringList parts = relative.split(u'/');
    const QString number6 = JobNumberText(number);
    if (parts.size() >= 4 && parts.at(1) == DataLayout::AttachmentsFolder)
        parts[2] = u"P-"_s + number6;
    else if (parts.size() == 3)
        parts[2] = parts.at(2).left(2) + number6 + parts.at(2).mid(8);
    return parts.join(u'/');
}

// The symbolic links of the folder whose names match the name filter, as paths under `prefix`.
QStringList linksIn(const QString &folder, const QString &filter, const QString &prefix)
{
    QStringList links;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        { filter }, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            links.append(prefix + entry.fileName());
    }
    return links;
}

// The files of one job in a data root, relative to it: the job files of every chapter folder of
// the type folder and the attachments folder, links left out. A file of the job that cannot be
// reached by its name is said in *unreachable, and the links passed over in *links, when given.
QStringList jobFilesOf(const QString &root, const QString &letter, int number, QString *unreachable = nullptr,
    QStringList *links = nullptr)
{
    const auto noteUnreachable = [unreachable](const QString &folder, const QString &mask) {
        if (unreachable && unreachable->isEmpty())
            *unreachable = UnreachableEntryIn(folder, mask);
    };
    const auto noteLinks = [links](const QStringList &found) {
        if (links)
            links->append(found);
    };
    const QString typeFolder = JobTypeFolderName(letter);
    const QString typeDir = withSlash(root) + typeFolder + u'/';
    noteLinks(linksIn(root, typeFolder, {}));
    if (isLinkOrMissingFolder(typeDir))
        return {};
    const QString mask = u"??"_s + JobNumberText(number) + u".*"_s;
    QStringList files;
    for (const QFileInfo &chapter : QDir(typeDir).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (chapter.isSymLink()) {
            noteLinks({ typeFolder + u'/' + chapter.fileName() });
            continue;
        }
        noteUnreachable(chapter.filePath(), mask);
        const QString chapterPath = typeFolder + u'/' + chapter.fileName() + u'/';
        noteLinks(linksIn(chapter.filePath(), mask, chapterPath));
        for (const QString &name : RegularFilesIn(chapter.filePath(), mask))
            files.append(chapterPath + name);
    }
    const QString attachments = DataLayout::AttachmentsFolder + u"/P-"_s + JobNumberText(number);
    if (!isLinkOrMissingFolder(typeDir + DataLayout::AttachmentsFolder)) {
        noteLinks(linksIn(typeDir + DataLayout::AttachmentsFolder, u"P-"_s + JobNumberText(number),
            typeFolder + u'/' + DataLayout::AttachmentsFolder + u'/'));
        if (!isLinkOrMissingFolder(typeDir + attachments)) {
            noteUnreachable(typeDir + attachments, u"*"_s);
            noteLinks(linksIn(typeDir + attachments, u"*"_s, typeFolder + u'/' + attachments + u'/'));
            for (const QString &name : RegularFilesIn(typeDir + attachments, u"*.*"_s))
                files.append(typeFolder + u'/' + attachments + u'/' + name);
        }
    }
    return files;
}

// Renames the files one by one; when one fails, the ones already moved go back and false is
// returned with a Czech message.
bool moveAll(const QList<FileMove> &moves, QString *error)
{
    QList<FileMove> done;
    for (const FileMove &move : moves) {
        const bool moved = QDir().mkpath(QFileInfo(move.to).absolutePath()) && ReplaceFile(move.from, move.to);
        if (!moved) {
            *error = u"Soubor %1 se nepodařilo přesunout na místo souboru %2."_s.arg(
                QDir::toNativeSeparators(move.from), QDir::toNativeSeparators(move.to));
            for (auto it = done.crbegin(); it != done.crend(); ++it) {
                QDir().mkpath(QFileInfo(it->from).absolutePath());
                std::rename(QFile::encodeName(it->to).constData(), QFile::encodeName(it->from).constData());
            }
            return false;
        }
        done.append(move);
    }
    return true;
}

void removeFolderTree(const QString &folder)
{
    if (QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink())
        QDir(folder).removeRecursively();
}

// The staged files of the transfer folder's job, copied beside the data folder. They wait there,
// numbered as in the transfer folder, until the target job is known.
class StagedImport
{
public:
    StagedImport() : m_root(Globals.DataDir + StagingFolder + u'/'), m_replaced(Globals.DataDir + ReplacedFolder + u'/')
    {
        removeFolderTree(m_root);
        removeFolderTree(m_replaced);
    }
    ~StagedImport()
    {
        removeFolderTree(m_root);
        if (!m_keepReplaced)
            removeFolderTree(m_replaced);
    }
    StagedImport(const StagedImport &) = delete;
    StagedImport &operator=(const StagedImport &) = delete;

    // Copies the job's files of the transfer folder, file by file; links are not followed.
    bool copyFrom(const QString &transferFolder, const QString &letter, int number, QString *error)
    {
        // A file left behind would make an import that looks whole and is not.
        QString unreachable;
        const QStringList files = jobFilesOf(transferFolder, letter, number, &unreachable, &m_links);
        if (!unreachable.isEmpty()) {
            *error = unreachable;
            return false;
        }
        for (const QString &file : files) {
            const QString target = m_root + file;
            if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
                *error = u"Složku %1 se nepodařilo vytvořit."_s.arg(
                    QDir::toNativeSeparators(QFileInfo(target).absolutePath()));
                return false;
            }
            if (!CopyFileInBlocks(withSlash(transferFolder) + file, target, error))
                return false;
        }
        return true;
    }

    // Puts the staged files in place of the target job's files: the old files that a staged file
    // replaces are moved aside, the new ones in, and the old ones go with the staging folders. A
    // file of the job that the transfer does not bring stays as it is (kept() lists them), unless
    // it belongs to the job's former type (`formerLetters`), which the job no longer has. When a
    // move fails, all is moved back and false is returned; old files that could not be moved back
    // stay where they were put aside, and the message says where.
    bool swapInto(const QString &letter, const QStringList &formerLetters, int target, QString *error)
    {
        const QString data = Globals.DataDir;
        QList<FileMove> in;
        QSet<QString> replaced;
        for (const QString &file : filesUnder(m_root)) {
            const QString place = renumbered(file, target);
            in.append({ m_root + file, data + place });
            replaced.insert(place);
        }
        QList<FileMove> aside;
        m_kept.clear();
        for (const QString &file : jobFilesOf(data, letter, target)) {
            if (replaced.contains(file))
                aside.append({ data + file, m_replaced + file });
            else
                m_kept.append(file);
        }
        for (const QString &former : formerLetters) {
            for (const QString &file : jobFilesOf(data, former, target))
                aside.append({ data + file, m_replaced + file });
        }
        if (!moveAll(aside, error))
            return false;
        if (!moveAll(in, error)) {
            QList<FileMove> back;
            for (const FileMove &move : aside)
                back.append({ move.to, move.from });
            QString ignored;
            moveAll(back, &ignored);
            if (!filesUnder(m_replaced).isEmpty()) {
                m_keepReplaced = true;
                *error += u"\r\nPůvodní soubory akce jsou ve složce %1."_s.arg(QDir::toNativeSeparators(m_replaced));
            }
            return false;
        }
        return true;
    }

    // The links of the transfer folder that were passed over, relative to it.
    const QStringList &links() const { return m_links; }
    // The files of the target job the transfer did not bring, relative to the data folder.
    const QStringList &kept() const { return m_kept; }

private:
    QString m_root;
    QString m_replaced;
    bool m_keepReplaced = false;
    QStringList m_links;
    QStringList m_kept;
};

// ---- the main window's job list --------------------------------------------------------------

struct FoundJob
{
    qint64 number = 0;
    qint64 customer = 0;
};

// The job with the row key among all jobs, whatever the list's filters show.
std::optional<FoundJob> findJobBySortKey(TFormMain &window, const QString &sort)
{
    ClientDataSet &jobs = *window.cdsAkce;
    const ShowAllRows all(jobs);
    for (int i = 0; i < jobs.visibleCount(); ++i) {
        const RowView row = jobs.visibleRow(i);
        if (row.text(SortKey) == sort)
            return FoundJob { row.integer(JobKey), row.integer(CustomerKey) };
    }
    return std::nullopt;
}

// Selects the customer and the job, opening up the list's filters when they hide the job.
void selectJob(TFormMain &window, qint64 customer, qint64 job)
{
    window.cdsOdber->Locate(CustomerKey, customer);
    window.ApplyJobFilter();
    if (!window.cdsAkce->Locate(JobKey, job)) {
        window.ResetJobFilters(0);
        window.nxcbStav->setCurrentIndex(0);
        window.cdsAkce->Locate(JobKey, job);
    }
    window.UpdateJobContext();
}

// After an import: the job list's filter boxes as the user had set them, with the target job
// selected. Where they hide the target, the boxes open one after another (series, state, year,
// type) until it shows: the job the import changed is shown, with as little of the user's filter
// undone as that takes.
void restoreFiltersAndSelect(TFormMain &window, const JobFilterBoxes &boxes, qint64 customer, qint64 job)
{
    window.cdsOdber->Locate(CustomerKey, customer);
    boxes.restore(window);
    window.ApplyJobFilter();
    for (QComboBox *box : { window.nxcbSerie, window.nxcbStav, window.nxcbRok, window.nxcbTyp }) {
        if (window.cdsAkce->Locate(JobKey, job))
            break;
        box->setCurrentIndex(0);
        window.ApplyJobFilter();
    }
    window.cdsAkce->Locate(JobKey, job);
    window.UpdateJobContext();
}

void reportBadImport(const QString &why, const QString &consequence)
{
    ShowMessageBox(u"Import akce se nezdařil:\r\n%1\r\n\r\n%2"_s.arg(why, consequence), mkError, mbOK);
}

} // namespace

QString TransferBaseFolder(const QString &chosen)
{
    QString path = withSlash(chosen);
    const QString marker = DataLayout::TransferFolder.toUpper() + u'/';
    const QString upper = path.toUpper();
    // Only a whole folder name counts: "/media/xwt-exp/" is the transfer folder, "/media/myxwt-exp/" not.
    for (qsizetype at = upper.indexOf(marker); at >= 0; at = upper.indexOf(marker, at + 1)) {
        if (at == 0 || upper.at(at - 1) == u'/')
            return path.left(at);
    }
    return path;
}

QString TransferFolderOf(const QString &base)
{
    return withSlash(base) + DataLayout::TransferFolder + u'/';
}

QString TransferFileName(int number)
{
    return u"A-"_s + JobNumberText(number) + u".xwi"_s;
}

int FreeTransferNumber(const QString &transferFolder)
{
    int number = 1;
    for (;; ++number) {
        const QFileInfo file(withSlash(transferFolder) + TransferFileName(number));
        if (!file.exists() && !file.isSymLink())
            return number;
    }
}

QString RelativeDaysText(double moment)
{
    if (moment == 0)
        return {};
    const int days = int(std::floor(Today()) - std::floor(moment));
    return days <= 1 ? DaysAgoText(days) : u"před "_s + DaysAgoText(days);
}

QString TransferDateText(double day)
{
    // Never with an exponent, which the reader refuses: the shortest form of 100000 is "1e+05".
    return QString::number(day, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> ParseTransferDate(const QString &text)
{
    QString number = text.trimmed();
    if (number.count(u',') + number.count(u'.') > 1)
        return std::nullopt;
    number.replace(u',', u'.');
    // Digits with an optional sign and one decimal point, nothing else (no exponent, no "inf").
    static const QString allowed = u"0123456789.-+"_s;
    if (number.isEmpty() || !std::all_of(number.cbegin(), number.cend(), [](QChar c) { return allowed.contains(c); }))
        return std::nullopt;
    bool ok = false;
    const double day = number.toDouble(&ok);
    if (!ok || !std::isfinite(day) || day < FirstDay || day >= LastDay)
        return std::nullopt;
    return day;
}

QByteArray TransferFileBytes(const TransferOrigin &origin, ClientDataSet &jobs)
{
    QStringList lines;
    const auto add = [&lines](const QString &key, const QString &value) { lines.append(key + u'=' + value); };
    lines.append(u'[' + OriginSection + u']');
    add(u"ExpVerze"_s, u"1"_s);
    add(u"PrgVerzeMajor"_s, u"2026"_s);
    add(u"PrgVerzeMinor"_s, u"225"_s);
    add(u"CasExportu"_s, TransferDateText(origin.exportTime));
    add(u"SlozkaZdrojova"_s, oneLine(origin.sourceFolder, false));
    add(u"Odberatel"_s, oneLine(origin.customer, false));
    add(u"OdberatelPozn"_s, oneLine(origin.customerNote, false));
    add(u"ComputerName"_s, oneLine(origin.computerName, false));
    add(u"SysUserName"_s, oneLine(origin.userName, false));
    lines.append(u'[' + JobSection + u']');
    for (const FieldDef &def : jobs.fieldDefs())
        add(def.name, fieldValueText(jobs, def));
    return EncodeCp1250(lines.join(u"\r\n"_s) + u"\r\n"_s);
}

std::optional<TransferRecord> ReadTransferRecord(
    const QString &transferFile, const QList<FieldDef> &jobFields, QString *error)
{
    const QString shown = QDir::toNativeSeparators(transferFile);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = u"Soubor %1 není platný soubor vyexportované akce: %2"_s.arg(shown, why);
        return std::nullopt;
    };
    const QFileInfo info(transferFile);
    if (info.isSymLink() || !info.isFile())
        return fail(u"soubor nebyl nalezen."_s);
    const IniFile file(transferFile);
    if (!file.SectionExists(JobSection)) {
        if (!file.lastError().isEmpty() && error) {
            *error = file.lastError();
            return std::nullopt;
        }
        return fail(u"chybí oddíl [%1]."_s.arg(JobSection));
    }

    TransferRecord record;
    const auto bad = [&](const QString &field, const QString &text) {
        return fail(u"pole %1 má neplatnou hodnotu \"%2\"."_s.arg(field, text));
    };
    static const QStringList kept = { JobKey, CustomerKey, u"RevizniTechnik"_s, u"Stav"_s };
    for (const FieldDef &def : jobFields) {
        if (kept.contains(def.name, Qt::CaseInsensitive))
            continue;
        const bool present = file.ValueExists(JobSection, def.name);
        const QString text = file.ReadString(JobSection, def.name, {});
        if (def.name == SortKey) {
            if (!isSortKey(text))
                return bad(def.name, text);
            record.sort = text;
            continue;
        }
        if (def.name == u"TypAkce"_s || def.name == u"TypTessora"_s) {
            // Read with the default 0, as a job row without them would have.
            const auto number = present ? TryStrToInt(text) : std::optional<qint64>(0);
            if (!number || (def.name == u"TypAkce"_s && !isJobType(*number)) || *number != qint64(int(*number)))
                return bad(def.name, text);
            (def.name == u"TypAkce"_s ? record.typAkce : record.typTessora) = int(*number);
        }
        if (!present)
            continue;
        if (text == NullMarker) {
            record.values.append({ def.name, true, {} });
            continue;
        }
        const auto value = convertValue(def, text);
        if (!value)
            return bad(def.name, text);
        record.values.append({ def.name, false, *value });
    }
    return record;
}

void FillJobRecord(ClientDataSet &jobs, const TransferRecord &record, const QString &sort)
{
    const qint64 own = jobs.FieldByName(JobKey).asInteger();
    jobs.Edit();
    for (const TransferValue &value : record.values) {
        Field field = jobs.FieldByName(value.field);
        if (value.isNull)
            field.clear();
        else
            field.setValue(value.value);
    }
    jobs.FieldByName(SortKey).setAsString(sort);
    jobs.FieldByName(u"Serie"_s).setAsInteger(own);
    jobs.Post();
}

QList<TransferListEntry> ListTransferFiles(const QString &transferFolder)
{
    QList<TransferListEntry> entries;
    const QString folder = withSlash(transferFolder);
    if (isLinkOrMissingFolder(folder))
        return entries;
    for (const QString &name : RegularFilesIn(folder, TransferMask)) {
        const auto number = numberOfTransferFile(name);
        if (!number)
            continue;
        const IniFile file(folder + name);
        TransferListEntry entry;
        entry.number = *number;
        entry.typAkce = int(TryStrToInt(file.ReadString(JobSection, u"TypAkce"_s, u"0"_s)).value_or(0));
        entry.name = file.ReadString(JobSection, u"NazevAkce"_s, {});
        if (entry.name == NullMarker)
            entry.name.clear();
        entry.created = listDate(file, JobSection, u"DatVytvoreni"_s);
        entry.computerName = file.ReadString(OriginSection, u"ComputerName"_s, {});
        entry.userName = file.ReadString(OriginSection, u"SysUserName"_s, {});
        entry.exportTimeText = file.ReadString(OriginSection, u"CasExportu"_s, {});
        entry.exportTime = listDate(file, OriginSection, u"CasExportu"_s);
        entry.problem = file.lastError();
        entries.append(entry);
    }
    return entries;
}

void DeleteTransferredJob(const QString &transferFolder, int typAkce, int number)
{
    DeleteJobFiles(transferFolder, typeLetterOf(typAkce), number);
}

bool ExportJob(TFormMain &window, const QString &transferFolder, int number)
{
    ClientDataSet &jobs = *window.cdsAkce;
    if (!HasCurrentRow(jobs))
        return false;
    const qint64 typAkce = jobs.FieldByName(u"TypAkce"_s).asInteger();
    if (!isJobType(typAkce)) {
        ShowMessageBox(u"Při exportu došlo k chybě.\r\n\r\nOznačená akce nemá platný typ."_s, mkError, mbOK);
        return false;
    }
    const QString letter = JobTypeLetter(int(typAkce));
    const QString folder = withSlash(transferFolder);
    DeleteJobFiles(folder, letter, number);

    QString error;
    bool written = CopyJobFiles({ .sourceRoot = Globals.DataDir,
                                    .targetRoot = folder,
                                    .typeLetter = letter,
                                    .copyDefects = true,
                                    .oldNumber = JobFileNumber(jobs.FieldByName(JobKey).asInteger()),
                                    .newNumber = number },
        &error);
    if (written) {
        TransferOrigin origin;
        origin.exportTime = Now();
        origin.sourceFolder = Globals.DataDir;
        if (HasCurrentRow(*window.cdsOdber)) {
            origin.customer = window.cdsOdber->FieldByName(u"Firma"_s).asString();
            origin.customerNote = window.cdsOdber->FieldByName(u"FirmaPoznamka"_s).asString();
        }
        origin.computerName = ComputerNameText();
        origin.userName = WindowsUserName();
        written = WriteFileAtomically(folder + TransferFileName(number), TransferFileBytes(origin, jobs), &error);
    }
    if (written)
        return true;
    // Half an export is no export: its files and its transfer file go.
    DeleteJobFiles(folder, letter, number);
    ShowMessageBox(u"Při exportu došlo k chybě.\r\n\r\n"_s + error, mkError, mbOK);
    return false;
}

bool ImportJob(
    TFormMain &window, const QString &transferFolder, int number, bool deleteAfterImport, ImportNotes *notes)
{
    if (notes)
        *notes = {};
    ClientDataSet &jobs = *window.cdsAkce;
    const QString folder = withSlash(transferFolder);
    if (window.jobRowsLocked())
        return false;
    QString error;
    const auto record = ReadTransferRecord(folder + TransferFileName(number), jobs.fieldDefs(), &error);
    if (!record) {
        reportBadImport(error, u"Nic nebylo importováno."_s);
        return false;
    }
    const qint64 selectedCustomer
        = HasCurrentRow(*window.cdsOdber) ? window.cdsOdber->FieldByName(CustomerKey).asInteger() : -1;
    // The look-ups below open the list's filters; the list gets the user's filter back at the end.
    const JobFilterBoxes filters(window);

    // The job the import goes over, when it is here already and the user wants it overwritten.
    std::optional<FoundJob> target = findJobBySortKey(window, record->sort);
    QString sort = record->sort;
    if (target) {
        selectJob(window, target->customer, target->number);
        const int answer = ShowMessageBox(u"Tato akce už na tomto počítače existuje.\r\nPřepsat?\r\n"
                                          u"(Pokud odpovíte \"Ne\", vytvoří se nová akce.)"_s,
            mkConfirmation, mbYes | mbNo | mbCancel);
        if (answer != mrYes && answer != mrNo)
            return false;
        if (answer == mrNo) {
            target.reset();
            sort = NewSortKey();
        }
    }

    const QString letter = JobTypeLetter(record->typAkce);
    StagedImport staged;
    if (!staged.copyFrom(folder, letter, number, &error)) {
        reportBadImport(error,
            target ? u"Akce na tomto počítači zůstala beze změny, její soubory jsou celé."_s
                   : u"Žádná akce nebyla vytvořena."_s);
        return false;
    }

    const bool isNew = !target;
    QStringList formerLetters;
    if (isNew) {
        window.cdsOdber->Locate(CustomerKey, selectedCustomer);
        window.ApplyJobFilter();
        if (!AppendJob(window, record->typAkce, record->typTessora))
            return false;
        target = FoundJob { jobs.FieldByName(JobKey).asInteger(), selectedCustomer };
    } else {
        selectJob(window, target->customer, target->number);
        const QString oldLetter = typeLetterOf(jobs.FieldByName(u"TypAkce"_s).asInteger());
        if (oldLetter != letter && oldLetter != u"X"_s)
            formerLetters.append(oldLetter);
    }

    if (!staged.swapInto(letter, formerLetters, JobFileNumber(target->number), &error)) {
        if (isNew) {
            window.DeleteSelectedJob(false);
            reportBadImport(error, u"Žádná akce nebyla vytvořena."_s);
        } else {
            reportBadImport(error, u"Akce na tomto počítači zůstala beze změny, její soubory jsou celé."_s);
        }
        return false;
    }

    window.JobListUpdateLocked = true;
    FillJobRecord(jobs, *record, sort);
    window.JobListUpdateLocked = false;
    restoreFiltersAndSelect(window, filters, target->customer, target->number);
    window.SaveJobLists();

    if (notes) {
        notes->keptFiles = staged.kept();
        notes->skippedLinks = staged.links();
    }
    if (deleteAfterImport)
        DeleteJobFiles(folder, letter, number);
    return true;
}

QString ImportReport(const ImportNotes &notes)
{
    if (notes.keptFiles.isEmpty() && notes.skippedLinks.isEmpty())
        return u"Import byl dokončen."_s;
    // A long list is cut: the message must fit on the screen.
    const auto listed = [](const QStringList &paths) {
        constexpr int Shown = 15;
        QString text;
        for (const QString &path : paths.mid(0, Shown))
            text += u"\r\n   "_s + QDir::toNativeSeparators(path);
        if (paths.size() > Shown)
            text += u"\r\n   … a dalších %1"_s.arg(paths.size() - Shown);
        return text;
    };
    QString text = u"Import byl dokončen jen zčásti."_s;
    if (!notes.keptFiles.isEmpty())
        text += u"\r\n\r\nTyto soubory akce import nepřinesl, zůstaly na tomto počítači tak, jak byly:"_s
            + listed(notes.keptFiles);
    if (!notes.skippedLinks.isEmpty())
        text += u"\r\n\r\nTyto položky složky pro přenos jsou odkazy, import je nenačetl:"_s
            + listed(notes.skippedLinks);
    return text;
}

void ExportSelectedJob(TFormMain &window)
{
    if (!HasCurrentRow(*window.cdsAkce)) {
        ShowMessageBox(u"Není označená žádná akce."_s, mkInformation, mbOK);
        return;
    }
    IniFile settings(settingsPath());
    // There is no "C:\" here: the first export starts in the user's home folder.
    QString folder = settings.ReadString(SettingsSection, u"ExpDefDir"_s, withSlash(QDir::homePath()));
    if (!PickFolder(u"Vyberte složku pro export:"_s, u"Exportovat"_s, folder))
        return;
    const QString base = TransferBaseFolder(folder);
    settings.WriteString(SettingsSection, u"ExpDefDir"_s, base);
    const QString transferFolder = TransferFolderOf(base);
    bool exported = false;
    {
        const WaitCursor wait;
        exported = ExportJob(window, transferFolder, FreeTransferNumber(transferFolder));
    }
    if (exported)
        ShowMessageBox(u"Export byl dokončen."_s, mkInformation, mbOK);
}

void ImportJobFromFolder(TFormMain &window)
{
    if (window.jobRowsLocked())
        return;
    if (!HasCurrentRow(*window.cdsOdber)) {
        ShowMessageBox(u"Nejdříve zadejte odběratele (ke němuž se pak akce načte)."_s, mkInformation, mbOK);
        return;
    }
    IniFile settings(settingsPath());
    const QString exportFolder = settings.ReadString(SettingsSection, u"ExpDefDir"_s, withSlash(QDir::homePath()));
    QString start = settings.ReadString(SettingsSection, u"ImpDefDir"_s, exportFolder);
    for (;;) {
        QString folder = start;
        if (!PickFolder(u"Vyberte složku s vyexportovanými daty:"_s, u"Pokračovat"_s, folder))
            return;
        const QString base = TransferBaseFolder(folder);
        settings.WriteString(SettingsSection, u"ImpDefDir"_s, base);
        start = base;
        const QString transferFolder = TransferFolderOf(base);
        if (ListTransferFiles(transferFolder).isEmpty()) {
            ShowMessageBox(
                u"V této složce nebyla nalezena žádná vyexportovaná akce vhodná k importu."_s, mkWarning, mbOK);
            continue;
        }
        int result = mrCancel;
        int number = 0;
        bool deleteAfterImport = false;
        {
            TFormImpNew list(&window);
            list.FillImportList(base);
            CenterForm(list, &window);
            result = ShowModal(list);
            number = list.ChosenNumber();
            deleteAfterImport = list.cbMazat->isChecked();
        }
        if (result == mrRetry)
            continue;
        if (result != mrOk)
            return;
        bool imported = false;
        ImportNotes notes;
        {
            const WaitCursor wait;
            imported = ImportJob(window, transferFolder, number, deleteAfterImport, &notes);
        }
        if (imported) {
            const bool whole = notes.keptFiles.isEmpty() && notes.skippedLinks.isEmpty();
            ShowMessageBox(ImportReport(notes), whole ? mkInformation : mkWarning, mbOK);
        }
        return;
    }
}
