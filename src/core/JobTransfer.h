#pragma once

#include "platform/ClientDataSet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class TFormMain;

// Moving one job with all its files from one installation to another through a transfer folder
// that both can reach: the chosen folder + "xwt-exp/". For each exported job the folder holds its
// transfer file "A-" + six digits + ".xwi" (an ini file with the job record) and the job's files
// in the layout of the data folder, renumbered to the job's number in the transfer folder (1, 2,
// 3 ..., independent of the job numbers of either installation).
//
// Nothing read from a transfer file is used as a path: the folder is the one the user chose, the
// number comes from the transfer file's name. Symbolic links in the transfer folder are neither
// listed nor copied.

// The folder the user chose, with a trailing "/"; a path that runs through a folder named
// "xwt-exp" (any letter case) is cut just before it, so choosing the transfer folder itself, or a
// folder inside it, means the folder that holds it.
QString TransferBaseFolder(const QString &chosen);
// base + "xwt-exp/".
QString TransferFolderOf(const QString &base);
// "A-000012.xwi".
QString TransferFileName(int number);
// The smallest number from 1 up whose transfer file is not in the folder.
int FreeTransferNumber(const QString &transferFolder);

// "" for 0; else by whole days from today: "dnes", "včera", "před 5 dny".
QString RelativeDaysText(double moment);

// A day number as the transfer file stores it: "45432.4375", always with a decimal point.
QString TransferDateText(double day);
// A stored day number, with "." or "," as its decimal separator; nothing for anything else.
std::optional<double> ParseTransferDate(const QString &text);

// Who made the export and from where: the values of section RUZNE.
struct TransferOrigin
{
    double exportTime = 0; // CasExportu
    QString sourceFolder; // SlozkaZdrojova
    QString customer; // Odberatel
    QString customerNote; // OdberatelPozn
    QString computerName;
    QString userName;
};

// The whole transfer file, Windows-1250 with CR LF: section RUZNE, then section AKCE with one key
// per field of the current row of the job table, in field order. Null fields are written as the
// null marker, dates and date-times as day numbers, memo line breaks as the bytes 01 02.
QByteArray TransferFileBytes(const TransferOrigin &origin, ClientDataSet &jobs);

// One value of section AKCE, converted and checked for its field of the job table.
struct TransferValue
{
    QString field;
    bool isNull = false;
    QVariant value; // qint64 for integers, double for dates, QString for texts
};

// The job record of a transfer file, checked whole before anything is made of it.
struct TransferRecord
{
    QString sort; // a well-formed row key
    int typAkce = 0; // 1 to 13
    int typTessora = 0;
    QList<TransferValue> values; // the fields an import takes over, in field order
};

// Reads and checks the transfer file against the job table's fields: the job type in 1 to 13,
// a row key of 15 digits, integers and dates that parse. The fields the import never takes over
// (CisloAkce, CisloOdberatele, RevizniTechnik, Stav) are left out. A key that is missing leaves
// its field as the target job has it. Nothing, with a Czech message naming the file and the
// field in *error, when the file cannot be read or a value fails.
std::optional<TransferRecord> ReadTransferRecord(
    const QString &transferFile, const QList<FieldDef> &jobFields, QString *error);

// Puts the record into the current row of the job table, with that row key; the row's own job
// number goes into Serie. The record must have been read against this table's fields.
void FillJobRecord(ClientDataSet &jobs, const TransferRecord &record, const QString &sort);

// One exported job as the import list shows it.
struct TransferListEntry
{
    int number = 0; // from the file's name
    int typAkce = 0;
    QString name; // NazevAkce
    double created = 0; // DatVytvoreni; 0 when it does not parse
    QString computerName;
    QString userName;
    double exportTime = 0; // CasExportu; 0 when it does not parse
    QString exportTimeText; // CasExportu as stored
    QString problem; // why the file could not be read (too large, unreadable); empty when it was
};

// The exported jobs of the transfer folder, in the order of their file names. Files whose name
// has no number at characters 3 to 8, folders and symbolic links are skipped; a transfer folder
// that is itself a symbolic link holds none.
QList<TransferListEntry> ListTransferFiles(const QString &transferFolder);

// Deletes the job of that number (files and transfer file) from the transfer folder.
void DeleteTransferredJob(const QString &transferFolder, int typAkce, int number);

// Exports the selected job of the main window as job `number` of the transfer folder. On failure
// what was written of it is removed and "Při exportu došlo k chybě." is shown.
bool ExportJob(TFormMain &window, const QString &transferFolder, int number);

// What an import left as it was: the files of the job here that the transfer did not bring
// (relative to the data folder) and the symbolic links of the transfer folder it did not follow
// (relative to the transfer folder).
struct ImportNotes
{
    QStringList keptFiles;
    QStringList skippedLinks;
};

// "Import byl dokončen." for an import that brought the whole job; otherwise a message that says
// it was not whole and lists what was left as it was.
QString ImportReport(const ImportNotes &notes);

// Imports job `number` of the transfer folder for the selected customer: over the job with the
// same row key when the user answers Yes, or as a new job. The files are copied beside the data
// folder first and swapped in only when every one arrived, so a failed copy leaves the target
// job's files and record as they were (the user is told). A file of the job here that the
// transfer does not bring in its place stays, and is listed in *notes with the links of the
// transfer folder that were passed over. With `deleteAfterImport` the job is then removed from
// the transfer folder. True when the job was imported.
bool ImportJob(TFormMain &window, const QString &transferFolder, int number, bool deleteAfterImport,
    ImportNotes *notes = nullptr);

// "export označené akce" and "import akce" of the main window's job-transfer menu.
void ExportSelectedJob(TFormMain &window);
void ImportJobFromFolder(TFormMain &window);
