#include "core/ProgramEntry.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/InstanceLock.h"
#include "core/PageNavigation.h"
#include "core/TextHelpers.h"
#include "core/xwMax.h"
#include "platform/Dialogs.h"
#include "platform/HeapSettings.h"
#include "platform/WheelRule.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QTranslator>

#include <algorithm>

using namespace Qt::StringLiterals;

void SetUpApplication()
{
    QApplication::setApplicationName(u"xw Tessora"_s);
    // The program ends when its main window closes, never because no window is shown for a
    // moment: the main window and the pages hide while the windows opened over them show, and a
    // dialog may close before the window under it is shown again.
    QApplication::setQuitOnLastWindowClosed(false);
    // The program is Czech whatever the machine's locale: its date pickers and calendars name the
    // days and months in Czech, Qt's own dialogs speak Czech.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    InstallQtTranslation();
    KeepFreedHeap();
    // Scrolling a page with the wheel must not change the fields that pass under the pointer.
    InstallWheelRule();
}

QTranslator *InstallQtTranslation()
{
    auto *translator = new QTranslator(qApp);
    if (!translator->load(u"qt_cs"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QString ProfileFromArguments(const QStringList &arguments, bool *rejected)
{
    const QString profile = arguments.value(1);
    const auto refusedCharacter = [](QChar c) {
        return FileNameForbiddenChars.contains(c) || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph;
    };
    const bool refused = !profile.isEmpty()
        && (profile.startsWith(u'.') || profile.contains(u".."_s) || profile.front().isSpace()
            || profile.back().isSpace() || std::any_of(profile.cbegin(), profile.cend(), refusedCharacter));
    if (rejected)
        *rejected = refused;
    return refused ? QString() : profile;
}

bool ChooseProfile(const QStringList &arguments, QString *profile)
{
    bool rejected = false;
    *profile = ProfileFromArguments(arguments, &rejected);
    if (!rejected)
        return true;
    // A profile that cannot be used must not start the program unnoticed for the default
    // technician: the user decides.
    const QString text = u"Název profilu technika \"%1\" nelze použít. Je součástí názvu souboru, a proto nesmí "
                         u"obsahovat znaky \\ / : * ? \" < > |, řídicí znaky ani dvě tečky za sebou, nesmí začínat "
                         u"tečkou a nesmí začínat ani končit mezerou.\r\n\r\n"
                         u"Spustit program bez profilu, pro výchozího technika?"_s.arg(arguments.value(1));
    return ShowMessageBox(text, mkWarning, mbYes | mbNo) == mrYes;
}

int RunProgram(const QStringList &arguments)
{
    QString profile;
    if (!ChooseProfile(arguments, &profile))
        return 0;
    const QString programDir = QCoreApplication::applicationDirPath();
    InitFolders(programDir, profile, DataFolderFor(programDir));
    QDir().mkpath(Globals.DataDir);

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
