#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The backup window of the main window: when the last backup was made, the folder the next one
// goes to (with a button to change it) and the button that starts it.
class TFormZal : public QDialog
{
    Q_OBJECT

public:
    explicit TFormZal(QWidget *parent = nullptr);

    QLabel *lPosledniText = nullptr;
    QLabel *lPosledni = nullptr;
    QLabel *lSlozkaText = nullptr;
    QLabel *lSlozka = nullptr;
    QPushButton *nxbCil = nullptr;
    QPushButton *nxbZal = nullptr;
    QPushButton *nxbZpet = nullptr;

    // The folder the backup goes to.
    QString folder() const { return m_folder; }

public slots:
    void nxbCilClick();
    void nxbZalClick();

private:
    void FillBackupDialog();

    QString m_folder;
};

// "Poslední zálohování:" of a backup made at `last` seen at `now` (day numbers): the time with the
// month in the genitive, " - " and how many calendar days ago ("dnes", "včera", "N dny").
QString LastBackupText(double last, double now);
