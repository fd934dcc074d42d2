#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>

// The global state of the one window thread: the folders fixed at start and the context of the
// current job. Code that reaches another job's files saves the context as one value and puts it
// back (JobContextGuard); each test starts from a fresh state (ResetGlobals).

struct ChapterOutlineEntry
{
    QString kind;    // "txt" or "zav", at most 3 characters
    QString caption; // page button, at most 15 characters
    QString heading; // chapter heading, at most 80 characters; "#" separates two variants

    bool operator==(const ChapterOutlineEntry &) const = default;
};

constexpr int MaxOutlineEntries = 7;

// The current job: set for the selected row of the job list, and by code that works on another job.
struct JobContext
{
    QString CurrentJobType = QStringLiteral("X"); // type letter, "X" when no job is selected
    bool CurrentJobIsEHS = true;
    bool CurrentJobHasOutline = false;
    QString CurrentJobNumber = QStringLiteral("X"); // six digits, "X" when no job is selected
    QString CurrentTypeDir;                        // DataDir + type folder + "/"
    QString CurrentJobName;                        // NazevAkce, for window captions
    int DefectsChapter = 0;
    int ChapterCount = 0;
    std::array<ChapterOutlineEntry, MaxOutlineEntries + 1> ChapterOutline{}; // entries 1 to 7
    int ChapterOutlineCount = 0;

    bool operator==(const JobContext &) const = default;
};

// Words that follow the technician's certification, for captions, report texts and printouts.
struct RoleWords
{
    bool TechnicianIsRT = false;
    QString RoleTitle = QStringLiteral("Technik");
    QString RoleTitleGenitive = QStringLiteral("technika");
    QString InspectionWord = QStringLiteral("zkouška");
    QString InspectionWordGenitive = QStringLiteral("zkoušky");

    bool operator==(const RoleWords &) const = default;
};

struct AppGlobals
{
    // Folders, each with a trailing "/".
    QString ProgramDir;
    QString DataDir;
    QString UploadDir;
    QString UploadStateDir;
    QString UploadArchiveDir;
    QString OldProgramDir;
    // The technician profile from the command line; only letters, digits, "-" and "_".
    QString ProfileSuffix;
    bool SlovakMode = false;
    // The Slovak translation table of the run: entry i of lbCZ is translated by entry i of lbSK.
    QStringList lbCZ;
    QStringList lbSK;
    // Set to 1 to have the program start itself again after it ended (the language switch).
    int ApplicationTag = 0;

    QChar LocalDecimalSeparator = u',';
    QChar ForeignDecimalSeparator = u'.';

    JobContext Job;
    RoleWords Roles;

    // The printer chosen in a print window's printer setup: the next print windows of the
    // session start on it. Empty: the system's default.
    QString PrinterName;
};

extern AppGlobals Globals;

// A fresh state: no folders, the no-job context.
void ResetGlobals();

// Sets the folder globals from the program folder (with or without a trailing "/"), the profile
// suffix and the data folder (empty: the program folder's "Data"), and the no-job context, as at
// program start.
void InitFolders(const QString &programDir, const QString &profileSuffix = {}, const QString &dataDir = {});

// The data folder of a program installed in programDir, with a trailing "/": the program
// folder's own "Data" when it has one (a portable program folder), otherwise "Data" in the
// user's data location of the program, which no rebuild or clean of the program folder touches.
QString DataFolderFor(const QString &programDir);

// Keeps the current-job context and puts it back when it goes out of scope.
class JobContextGuard
{
public:
    JobContextGuard() : m_saved(Globals.Job) {}
    ~JobContextGuard() { Globals.Job = m_saved; }
    JobContextGuard(const JobContextGuard &) = delete;
    JobContextGuard &operator=(const JobContextGuard &) = delete;

private:
    JobContext m_saved;
};
