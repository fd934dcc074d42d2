/*
 * Holds the one Globals object and fills its folder fields at start. InitFolders derives them from
 * the program folder and the data folder, which DataFolderFor can work out. Fields that
 * InitFolders does not set, such as the printer name, keep their values until ResetGlobals.
 */
#include "core/AppGlobals.h"

#include "core/DataLayout.h"

#include <QFileInfo>
#include <QStandardPaths>

AppGlobals Globals;

void ResetGlobals()
{
    Globals = AppGlobals{};
}

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

void InitFolders(const QString &programDir, const QString &profileSuffix, const QString &dataDir)
{
    const QString dir = withSlash(programDir);
    Globals.ProgramDir = dir;
    // Must come before the upload folders, which are built on it: program folder "/opt/x" gives
    // DataDir "/opt/x/Data/" and UploadDir "/opt/x/Data/export/w/".
    Globals.DataDir = dataDir.isEmpty() ? dir + DataLayout::DataFolder + u'/' : withSlash(dataDir);
    Globals.UploadDir = Globals.DataDir + DataLayout::UploadFolder + u'/';
    Globals.UploadStateDir = Globals.DataDir + DataLayout::UploadStateFolder + u'/';
    Globals.UploadArchiveDir = Globals.DataDir + DataLayout::UploadArchiveFolder + u'/';
    Globals.OldProgramDir = DataLayout::OldProgramFolder;
    Globals.ProfileSuffix = profileSuffix;
    Globals.Job = JobContext{};
    Globals.Job.CurrentTypeDir = Globals.DataDir + DataLayout::NoJobTypeFolder + u'/';
}

QString DataFolderFor(const QString &programDir)
{
    const QString portable = withSlash(programDir) + DataLayout::DataFolder;
    if (QFileInfo(portable).isDir())
        return portable + u'/';
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)) + DataLayout::DataFolder + u'/';
}
