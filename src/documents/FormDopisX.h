#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The details of one print of letters: the date printed on them and the day and hour of the
// inspection they announce. A letter to a spreadsheet address shows that address on an envelope
// first.
class TFormDopisX : public QDialog
{
    Q_OBJECT

public:
    // addressSource: 1 when the addresses come from a spreadsheet row; firstAddress its lines
    // joined by the pair 0x01 0x02.
    TFormDopisX(int addressSource, const QString &firstAddress, QWidget *parent = nullptr);
    ~TFormDopisX() override;

    double PrintDay() const;
    double InspectionDay() const;

    QDateEdit *dtpTisk = nullptr;
    QDateEdit *dtpTessora = nullptr;
    QLineEdit *eTessora = nullptr;
    QWidget *pObalka = nullptr;
    QLabel *l1 = nullptr;
    QLabel *l2 = nullptr;
    QLabel *l3 = nullptr;
    QPushButton *nxbPokracovat = nullptr;
    QPushButton *nxbZpet = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowEnvelopePreview(int addressSource, const QString &firstAddress);
};

extern TFormDopisX *FormDopisX;
