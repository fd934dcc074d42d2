#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class TFormDB;

// What the upload of one job carries besides its data, and where its writers show progress.
struct WebJobExportOptions
{
    bool attachments = false; // the files of the job's attachments folder too
    QLabel *status = nullptr; // the web export window's status label
};

// Fills the upload folder with the files of one job and its customer: the customer and job JSON
// files with the job details, the job's page files, its table pages as CSV or JSON by type (the
// register CSV for the register types), its work statement, invoice and connection request, and
// with the option its attachments.
//
// Job number 0 takes the job the main window has selected (the current-job globals) and its
// customer; another number takes that job and its customer wherever they are in the
// tables. The tables do not move, and the current-job globals are as before afterwards.
//
// False with a Czech message when the job cannot be sent: it or its customer is not in the
// tables, one of its files could not be read, or a file could not be written. The upload folder
// may then hold part of the files; the next export clears it.
bool ExportJobForWeb(int jobNumber, const WebJobExportOptions &options, QString *error = nullptr);

namespace WebExportHooks {
// Writes the register CSV of the open register job into the upload folder, showing its progress
// in the status label. The register window does it; it lies above this folder and sets this when
// the program starts.
extern std::function<bool(QLabel *status, QString *error)> writeRegisterCsv;
} // namespace WebExportHooks

// Copies the file into the upload folder under its own name; nothing when it does not exist.
bool CopyIntoUploadFolder(const QString &source, QString *error = nullptr);

// The data module of the current job, for reading only: it saves nothing when freed. Null, with
// the reason, when it could not be made or one of the job's table files could not be read (the
// export then sends nothing rather than an empty table).
std::unique_ptr<TFormDB> ReadOnlyDataModule(QString *error = nullptr);
