/*
 * Declares the form whose constructor builds the whole page and whose public pointers give other
 * code direct access to each widget. The three private build functions run once, from the
 * constructor, and between them assign every pointer below.
 */
#pragma once

#include "documents/ConnectionForm.h"

// Forward declarations are enough here, since the header only holds pointers. Code that uses the
// widgets includes the Qt headers itself.
class QCheckBox;
class QLineEdit;

// Page 107 of an electrical job: the ČEZ Distribuce confirmation of the issue of the inspection
// report (section CEZ of the request file, printout mode 8).
class TFormPripojC : public TConnectionForm
{
    Q_OBJECT

public:
    TFormPripojC();
    ~TFormPripojC() override;

    // The panel obtained from mainPanel() of the base class, not a widget created by this form.
    // The destructor deletes neither it nor the widgets below.
    QWidget *pCEZ = nullptr;
    QLineEdit *nxezJmeno = nullptr;
    QLineEdit *nxezDatNar = nullptr;
    QLineEdit *nxezTel = nullptr;
    QLineEdit *nxezMobil = nullptr;
    QLineEdit *nxezEmail = nullptr;
    QLineEdit *nxesEAN = nullptr;
    QLineEdit *nxesCisOPM = nullptr;
    QLineEdit *nxesUlice = nullptr;
    QLineEdit *nxesCP = nullptr;
    QLineEdit *nxesPSC = nullptr;
    QLineEdit *nxesObec = nullptr;
    QLineEdit *nxesMistCast = nullptr;
    QLineEdit *nxesParcela = nullptr;
    QLineEdit *nxesKatUz = nullptr;
    QLineEdit *nxesPatro = nullptr;
    QLineEdit *nxesByt = nullptr;
    QLineEdit *nxesUpresneni = nullptr;
    QCheckBox *cbPripoj1f = nullptr;
    QCheckBox *cbPripoj3f = nullptr;
    QLineEdit *nxesJistic = nullptr;
    QLineEdit *nxesPrevod = nullptr;
    QLineEdit *nxepTUV = nullptr;
    QLineEdit *nxepPrimTop = nullptr;
    QLineEdit *nxepAkuTop = nullptr;
    QLineEdit *nxepTepCerp = nullptr;
    QLineEdit *nxepJinePopis = nullptr;
    QLineEdit *nxepJinePrikon = nullptr;
    QLineEdit *nxetPrikon = nullptr;
    QLineEdit *nxetVykon = nullptr;
    QLineEdit *nxetNapeti = nullptr;
    QLineEdit *nxetUstProud = nullptr;
    QLineEdit *nxetRozProud = nullptr;
    QLineEdit *nxeuZtraty = nullptr;
    QLineEdit *nxeuVykon = nullptr;

private:
    void buildCustomer();
    void buildSupplyPoint();
    void buildAppliances();
};

// The form while it is shown.
extern TFormPripojC *FormPripojC;
