/*
 * Lets the user choose a backup folder, run a backup and see when the last one was made. The
 * folder and the time are kept in the ZALOHOVANI section of the settings file, which
 * FillBackupDialog reads once at construction. The backup runs while the modal TFormZalX window is
 * shown; this dialog hands it the folder and judges its result. m_folder is the folder in use, and
 * lSlozka just displays it.
 */
#include "core/FormZal.h"

#include "core/AppGlobals.h"
#include "core/Backup.h"
#include "core/DataLayout.h"
#include "core/FormZalX.h"
#include "core/TextHelpers.h"
#include "core/WindowPlacement.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString Section = u"ZALOHOVANI"_s;

// The path is put together at each call, so it follows the current Globals.DataDir; a constant
// here would be set before the program had filled it in.
QString settingsPath()
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Days are counted by calendar date, not by 24 hours: a backup at 45000.9 seen at 45001.1 is only
// 0.2 of a day old, yet it gives 45001 - 45000 = 1.
QString LastBackupText(double last, double now)
{
    const int days = int(std::floor(now) - std::floor(last));
    return MonthToGenitive(FormatDateTime(u"dddd dd. mmmm yyyy  hh:nn"_s, last)) + u" - "_s + DaysAgoText(days);
}

TFormZal::TFormZal(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormZal"_s);
    setWindowTitle(u"xw Tessora - zálohování"_s);

    auto *layout = new QGridLayout(this);
    lPosledniText = boldLabel(u"Poslední zálohování:"_s, this);
    lPosledni = new QLabel(u"nezjištěno"_s, this);
    lPosledni->setObjectName(u"lPosledni"_s);
    lSlozkaText = boldLabel(u"Složka, ve které bude záloha vytvořena:"_s, this);
    lSlozka = new QLabel(this);
    lSlozka->setObjectName(u"lSlozka"_s);
    // The path can be selected with the mouse, so the user can copy it.
    lSlozka->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nxbCil = button(u"nxbCil"_s, u"<< změnit umístění"_s, this);
    nxbZal = button(u"nxbZal"_s, u"Spustit zálohování"_s, this);
    nxbZpet = button(u"nxbZpet"_s, u"Zpět"_s, this);

    layout->addWidget(lPosledniText, 0, 0, 1, 2);
    layout->addWidget(lPosledni, 1, 0, 1, 2);
    layout->setRowMinimumHeight(2, 10);
    layout->addWidget(lSlozkaText, 3, 0, 1, 2);
    layout->addWidget(lSlozka, 4, 0);
    layout->addWidget(nxbCil, 4, 1);
    layout->setRowMinimumHeight(5, 10);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(nxbZal);
    buttons->addStretch();
    buttons->addWidget(nxbZpet);
    layout->addLayout(buttons, 6, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    setMinimumWidth(520);

    connect(nxbCil, &QPushButton::clicked, this, &TFormZal::nxbCilClick);
    connect(nxbZal, &QPushButton::clicked, this, &TFormZal::nxbZalClick);
    connect(nxbZpet, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // This comes last because it writes into the labels created above.
    FillBackupDialog();
}

void TFormZal::FillBackupDialog()
{
    const IniFile settings(settingsPath());
    // Zero stands for no recorded backup; the label then keeps its "nezjištěno".
    const double last = settings.ReadFloat(Section, u"Posledni"_s, 0);
    if (last != 0)
        lPosledni->setText(LastBackupText(last, Now()));
    m_folder = settings.ReadString(Section, u"Slozka"_s, {});
    // Only the default folder is created here, and it is not written to the settings. A stored
    // folder is taken as it is, even if it no longer exists; nxbZalClick tests that.
    if (m_folder.isEmpty()) {
        m_folder = DefaultBackupFolder();
        QDir().mkpath(m_folder);
    }
    lSlozka->setText(QDir::toNativeSeparators(m_folder));
}

void TFormZal::nxbCilClick()
{
    // PickFolder works on a copy, so m_folder stays as it was when the choice is cancelled.
    QString chosen = m_folder;
    if (!PickFolder(u"Vyberte složku pro umístění zálohy:"_s, u"Vybrat"_s, chosen))
        return;
    m_folder = chosen;
    lSlozka->setText(QDir::toNativeSeparators(m_folder));
    // The new folder is written at once, so it does not depend on a backup being run afterwards.
    IniFile settings(settingsPath());
    settings.WriteString(Section, u"Slozka"_s, m_folder);
}

void TFormZal::nxbZalClick()
{
    // The folder may have gone since the dialog opened, for example with a removed drive, so it is
    // tested at each start.
    if (!QFileInfo(m_folder).isDir()) {
        ShowMessageBox(u"Cílová složka neexistuje"_s, mkError, mbOK);
        return;
    }
    TFormZalX progress(this);
    progress.Folder = m_folder;
    CenterForm(progress, this);
    // Any result but mrOk counts as a failure. The recorded time is then left alone, and the cause
    // is added to the message only if the progress window gave one.
    if (ShowModal(progress) != mrOk) {
        // The window stays for another try.
        ShowOpenerAgain(*this);
        QString text = u"Během zálohování došlo k chybě!"_s;
        if (!progress.ErrorText.isEmpty())
            text += u"\r\n\r\n"_s + progress.ErrorText;
        ShowMessageBox(text, mkError, mbOK);
        return;
    }
    // Now() is called after the progress window has ended, so the time recorded is that of the end
    // of the backup.
    IniFile settings(settingsPath());
    // The archive is whole; a data disk that has no room left for the settings loses only the
    // record of its time, and the user must know that the window will show an older backup.
    if (!settings.WriteFloat(Section, u"Posledni"_s, Now())) {
        ShowMessageBox(u"Zálohování bylo dokončeno, ale čas této zálohy se nepodařilo zaznamenat, "
                       u"okno zálohování proto bude dál uvádět předchozí zálohu.\r\n\r\n"_s
                + settings.lastError(),
            mkWarning, mbOK);
        // The result is mrOk here too, since the backup itself succeeded; the caller cannot tell
        // from it that the time was not recorded.
        done(mrOk);
        return;
    }
    // The message stands alone, the backup window is done.
    ShowMessageBox(u"Zálohování bylo dokončeno."_s, mkInformation, mbOK);
    done(mrOk);
}
