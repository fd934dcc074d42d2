#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Shown when the data folder holds the lock of a running (or crashed) copy of the program.
// "O K" and the close box end the start; the two key buttons clear the lock and go on (Retry).
class TFormOnlyOne : public QDialog
{
    Q_OBJECT

public:
    explicit TFormOnlyOne(QWidget *parent = nullptr);

    QLabel *lCas = nullptr;
    QPushButton *nxbOK = nullptr;
    QPushButton *nxbKey = nullptr;
    QPushButton *NxButton1 = nullptr;

    void reject() override;
};
