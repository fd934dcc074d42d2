#include "core/FormZalX.h"

#include "core/AppGlobals.h"
#include "core/Backup.h"
#include "core/DataLayout.h"
#include "core/WindowPlacement.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormZalX::TFormZalX(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormZalX"_s);
    setWindowTitle(u"xw Tessora"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    lText = new QLabel(u"Probíhá zálohování, čekejte prosím..."_s, this);
    lText->setObjectName(u"lText"_s);
    lText->setAlignment(Qt::AlignCenter);
    layout->addWidget(lText);
    pbZal = new QProgressBar(this);
    pbZal->setObjectName(u"pbZal"_s);
    pbZal->setTextVisible(false);
    pbZal->setRange(0, 0);
    pbZal->setMinimumWidth(360);
    layout->addWidget(pbZal);
}

void TFormZalX::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The backup window gives way while its backup runs; it decides itself when it shows again.
    if (parentWidget())
        HideOpener(*parentWidget());
    // The work starts after the window has appeared.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(1, this, &TFormZalX::TimerStartTimer);
    }
}

void TFormZalX::TimerStartTimer()
{
    m_running = true;
    bool ok = false;
    {
        const WaitCursor cursor;
        ok = CreateBackupZip();
    }
    m_running = false;
    done(ok ? mrOk : mrCancel);
}

// The close box does nothing while the archive is being written.
void TFormZalX::reject()
{
    if (!m_running)
        QDialog::reject();
}

bool TFormZalX::CreateBackupZip()
{
    QStringList leftOut = BackupHooks::secretFiles ? BackupHooks::secretFiles() : QStringList();
    // The running program's lock: a copy unpacked from the archive would start by saying that
    // the program runs already.
    leftOut << Globals.DataDir + DataLayout::InstanceLockFile;
    return CreateBackupArchive(
        Globals.ProgramDir, Globals.DataDir, BackupArchivePath(Folder, Clock::now()), leftOut,
        [this](int current, int total) { archiveProgress(current, total); }, &ErrorText);
}

void TFormZalX::archiveProgress(int current, int total)
{
    if (total != pbZal->maximum()) {
        pbZal->setRange(0, total);
        pbZal->setValue(0);
    }
    pbZal->setValue(current);
    QCoreApplication::processEvents();
}
