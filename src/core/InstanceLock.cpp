#include "core/InstanceLock.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormOnlyOne.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

QString lockPath()
{
    return Globals.DataDir + DataLayout::InstanceLockFile;
}

void reportLockError(const QString &what)
{
    ShowMessageBox(u"Soubor %1 %2. Program nelze spustit."_s.arg(QDir::toNativeSeparators(lockPath()), what),
                   mkError, mbOK);
}

} // namespace

bool CheckSingleInstance()
{
    const QString path = lockPath();
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            reportLockError(u"nelze přečíst"_s);
            return false;
        }
        // Only the first line counts; a damaged file shows whatever it holds.
        QByteArray line = file.readLine(4096);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        TFormOnlyOne dialog;
        dialog.lCas->setText(u"( Datum a čas spuštění: "_s + DecodeCp1250(line) + u" )"_s);
        if (ShowModal(dialog) != mrRetry)
            return false;
        if (!QFile::remove(path)) {
            reportLockError(u"nelze smazat"_s);
            return false;
        }
    }

    QDir().mkpath(Globals.DataDir);
    QFile file(path);
    const QByteArray line = EncodeCp1250(FormatDateTime(u"dddd dd.mm.yyyy hh:nn"_s, Now())) + "\r\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(line) != line.size() || !file.flush()) {
        reportLockError(u"nelze zapsat"_s);
        return false;
    }
    return true;
}

void DeleteInstanceLock()
{
    QFile::remove(lockPath());
}
