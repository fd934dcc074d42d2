#pragma once

#include "register/RegisterMeasurements.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class TForm9SpNar;

// "xw Tessora - Měření - Automaticky": adds one measurement to every item the register window
// lists, with a choice per planned type (revision or test) of what to write. Each new measurement
// copies the values of the item's last one and is dated with the picked date, which stays the
// register's measurement date afterwards.
class TForm9spAuto : public QDialog
{
    Q_OBJECT

public:
    explicit TForm9spAuto(TForm9SpNar &register_, QWidget *parent = nullptr);

    QLabel *lNadpisHlavni = nullptr;
    QLabel *lNadpisPocty = nullptr;
    QLabel *lPozor = nullptr;
    QDateEdit *nxdpDate = nullptr;
    QLabel *pPocR = nullptr;
    QLabel *pPocZk = nullptr;
    QLabel *pPocCelkem = nullptr;
    QRadioButton *rbRR = nullptr;
    QRadioButton *rbRZk = nullptr;
    QRadioButton *rbRnic = nullptr;
    QRadioButton *rbZkR = nullptr;
    QRadioButton *rbZkZk = nullptr;
    QRadioButton *rbZkNic = nullptr;
    QPushButton *nxbMerAuto = nullptr;
    QPushButton *nxbZpet = nullptr;

    // The choices the radio buttons make.
    AutoChoices choices() const;

public slots:
    void nxbMerAutoClick();

private:
    void buildWindow();
    void FormCreate();
    // The start button's caption and state for the counts and choices.
    void SetupStartButton();

    TForm9SpNar &m_register;
    PlannedCounts m_counts;
};
