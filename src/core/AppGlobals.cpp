#include "core/AppGlobals.h"

#include "core/DataLayout.h"

AppGlobals Globals;

void ResetGlobals()
{
    Globals = AppGlobals{};
}

void InitFolders(const QString &programDir, const QString &profileSuffix)
{
    QString dir = programDir;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    Globals.ProgramDir = dir;
    Globals.DataDir = dir + DataLayout::DataFolder + u'/';
    Globals.UploadDir = Globals.DataDir + DataLayout::UploadFolder + u'/';
    Globals.UploadStateDir = Globals.DataDir + DataLayout::UploadStateFolder + u'/';
    Globals.UploadArchiveDir = Globals.DataDir + DataLayout::UploadArchiveFolder + u'/';
    Globals.OldProgramDir = DataLayout::OldProgramFolder;
    Globals.ProfileSuffix = profileSuffix;
    Globals.Job = JobContext{};
    Globals.Job.CurrentTypeDir = Globals.DataDir + DataLayout::NoJobTypeFolder + u'/';
}
