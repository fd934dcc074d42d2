#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress window of a backup: it starts the work once it has appeared and closes with OK
// when the archive was written, Cancel otherwise. The window it was opened over hides while it
// shows (and shows again through ShowOpenerAgain).
class TFormZalX : public QDialog
{
    Q_OBJECT

public:
    explicit TFormZalX(QWidget *parent = nullptr);

    // The folder the archive goes to; set before the window is shown.
    QString Folder;
    // Why the backup failed, for the message of the backup window.
    QString ErrorText;

    QLabel *lText = nullptr;
    QProgressBar *pbZal = nullptr;

    // Writes the archive of the program folder into Folder; true on success.
    bool CreateBackupZip();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TimerStartTimer();
    void archiveProgress(int current, int total);

    bool m_started = false;
    bool m_running = false;
};
