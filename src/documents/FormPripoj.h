#pragma once

#include "documents/ConnectionForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// Page 106 of an electrical job: the EG.D attachment No. 2, an extract of the inspection report
// for a grid-connection request (section EON of the request file, printout mode 7).
class TFormPripoj : public TConnectionForm
{
    Q_OBJECT

public:
    TFormPripoj();
    ~TFormPripoj() override;

    QWidget *pEON = nullptr;
    QLabel *lEAN = nullptr; // the fixed leading digits of the EAN code
    QLineEdit *nxeEAN = nullptr;
    QLabel *lEANerr = nullptr;
    QLineEdit *nxeAdresaOM = nullptr;
    QCheckBox *cbPripoj1 = nullptr;
    QCheckBox *cbPripoj1a = nullptr;
    QCheckBox *cbPripoj1c = nullptr;
    QLineEdit *nxePripoj1 = nullptr;
    QCheckBox *cbPripoj2 = nullptr;
    QCheckBox *cbPripoj2a = nullptr;
    QCheckBox *cbPripoj2c = nullptr;
    QLineEdit *nxePripoj2 = nullptr;
    QCheckBox *cbPripoj3 = nullptr;
    QCheckBox *cbPripoj3ne = nullptr;
    QCheckBox *cbPripoj4ano = nullptr;
    QCheckBox *cbPripoj4 = nullptr;
    QCheckBox *cbPripoj5ano = nullptr;
    QCheckBox *cbPripoj5ne = nullptr;
    QCheckBox *cbPripoj6a = nullptr;
    QCheckBox *cbPripoj6c = nullptr;
    QLineEdit *nxePripoj6 = nullptr;
    QCheckBox *cbSplnAno = nullptr;
    QCheckBox *cbSplnNe = nullptr;
    QCheckBox *cbBlokAno = nullptr;
    QCheckBox *cbBlokNe = nullptr;
    QLineEdit *nxeHlavniJistic = nullptr;
    QCheckBox *cb1faz = nullptr;
    QCheckBox *cb3faz = nullptr;
    QLineEdit *nxeVypinani = nullptr;
    QLineEdit *nxeSazba = nullptr;
    QLineEdit *nxeOstatniSpot = nullptr;
    // Not shown, kept in the file.
    QCheckBox *cbPrime = nullptr;
    QCheckBox *cbNeprime = nullptr;
    QCheckBox *cbPristupny = nullptr;
    QCheckBox *cbNepristupny = nullptr;

public slots:
    void nxeEANChange();

protected:
    void afterLoad() override;

private:
    void buildSupplyPoint();
    void buildConnection();
    void buildMeterCabinet();
};

// The form while it is shown.
extern TFormPripoj *FormPripoj;
