#include "core/ProgramEntry.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/InstanceLock.h"
#include "core/PageNavigation.h"
#include "core/xwMax.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

QString ProfileFromArguments(const QStringList &arguments, bool *rejected)
{
    if (rejected)
        *rejected = false;
    const QString profile = arguments.value(1);
    for (const QChar c : profile) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_') {
            if (rejected)
                *rejected = true;
            return {};
        }
    }
    return profile;
}

int RunProgram(const QStringList &arguments)
{
    bool rejected = false;
    const QString profile = ProfileFromArguments(arguments, &rejected);
    InitFolders(QCoreApplication::applicationDirPath(), profile);
    QDir().mkpath(Globals.DataDir);
    if (rejected)
        ShowMessageBox(u"Název profilu technika \"%1\" smí obsahovat jen písmena, číslice, \"-\" a \"_\".\r\n"
                       u"Program se spustí bez profilu."_s.arg(arguments.value(1)),
                       mkWarning, mbOK);

    if (!CheckSingleInstance())
        return 0;
    int result = 0;
    {
        // The lock goes with the run, also when the start fails on the way.
        struct LockRelease
        {
            ~LockRelease() { DeleteInstanceLock(); }
        } lockRelease;
        TxwMax inputLimiter;
        InputLimiter = &inputLimiter;
        Globals.ApplicationTag = 0;
        InstallPageNavigation();
        TFormMain window;
        FormMain = &window;
        window.show();
        result = QApplication::exec();
        FormMain = nullptr;
    }

    // After a language switch the program starts itself again, with the same profile, and
    // directly rather than through a shell.
    if (Globals.ApplicationTag == 1) {
        QStringList restartArguments;
        if (!profile.isEmpty())
            restartArguments << profile;
        QProcess::startDetached(QCoreApplication::applicationFilePath(), restartArguments);
    }
    return result;
}
