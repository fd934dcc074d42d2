/*
 * Opens a file with the program the desktop assigns to it; when that fails, an information box
 * shows the path in native separators.
 */
#include "platform/ExportedFiles.h"

#include "platform/Dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

using namespace Qt::StringLiterals;

void OpenExportedFile(const QString &path)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    ShowMessageBox(u"Soubor se nepodařilo otevřít: v počítači není program, který by ho otevřel.\n\n"
                   u"Soubor je uložen zde:\n"_s
            + QDir::toNativeSeparators(path),
        mkInformation, mbOK);
}
