/*
 * Declares the form together with public pointers to its widgets, which the private build
 * functions assign once during construction. After that the two slots react to changes of the code
 * edits, and afterLoad() fills the firm's data and refreshes the warnings. The radio buttons come
 * in pairs, one pointer for each answer, so a question has no single field holding its result.
 */
#pragma once

#include "documents/ConnectionForm.h"

// Only pointers and references to these classes appear below, so the full Qt headers are left to
// the source files.
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Page 108 of an electrical job: the EG.D form of the partial check for metering, with the
// customer (part 1), the installation firm and technician (part 2) and the measurements (part 3)
// (section EGD of the request file, printout mode 9 on two pages).
class TFormPripojG : public TConnectionForm
{
    Q_OBJECT

public:
    TFormPripojG();
    ~TFormPripojG() override;

    // Fills the installation firm's part from the job's technician and the job settings file,
    // each edit only while it is empty.
    void FillInstallerPart();

    // Comes from mainPanel() of the base class and is not created by this form.
    QWidget *pEGD = nullptr;
    QLabel *lEAN = nullptr; // the fixed leading digits
    // Holds only the part typed after the prefix in lEAN, 9 characters when complete.
    QLineEdit *nxeEAN = nullptr;
    QLabel *lEANerr = nullptr;
    QLineEdit *nxeVyrCisElektromeru = nullptr;
    // The warning about the meter number's length. Despite the similar name it is the counterpart
    // of lEANerr, not of lEAN; the fixed N in front of the number has no field.
    QLabel *lVyrCisElektromeru = nullptr;

    QLineEdit *nxezJmeno = nullptr;
    QLineEdit *nxezTel = nullptr;
    QLineEdit *nxezEmail = nullptr;
    QLineEdit *nxeomUlice = nullptr;
    QLineEdit *nxeomCP = nullptr;
    QLineEdit *nxeomCO = nullptr;
    QLineEdit *nxeomObec = nullptr;
    QLineEdit *nxeomPSC = nullptr;
    QLineEdit *nxeomKatUz = nullptr;
    QLineEdit *nxeomParcela = nullptr;

    // The seven edits of this group are filled by FillInstallerPart() while they are empty.
    QLineEdit *nxefJmeno = nullptr;
    QLineEdit *nxefIC = nullptr;
    QLineEdit *nxefAdresa = nullptr;
    QLineEdit *nxefPSC = nullptr;
    QLineEdit *nxefEmail = nullptr;
    QLineEdit *nxefTelefon = nullptr;
    QLineEdit *nxefosved = nullptr;

    // The activities are independent of one another: several may be ticked at once.
    QCheckBox *cbcPripojeniNovehoOM = nullptr;
    QCheckBox *cbcZvyseniJistice = nullptr;
    QCheckBox *cbcUpravaZapojeni = nullptr;
    QCheckBox *cbcZmenaPrimeNeprime = nullptr;
    QCheckBox *cbcVymenaVedeni = nullptr;
    QCheckBox *cbcRekonstrukceER = nullptr;
    QCheckBox *cbcTessoraER = nullptr;
    QCheckBox *cbcMTP = nullptr;
    QCheckBox *cbcZmenaSazby = nullptr;
    QCheckBox *cbcSnizeniJistice = nullptr;

    // Two pointers form one question. When neither button is checked the question is unanswered,
    // so test both before drawing a conclusion.
    QRadioButton *rberPristupny = nullptr;
    QRadioButton *rberNepristupny = nullptr;
    QRadioButton *rbMereniPrime = nullptr;
    QRadioButton *rbMereniNeprime = nullptr;
    QLineEdit *nxeJistic = nullptr;
    QLineEdit *nxeVypinaciChar = nullptr;
    QLineEdit *nxeZkratOdolnost = nullptr;
    QLineEdit *nxePrevodMTP = nullptr;
    // In the yes or no questions the name ending in A or a is the button captioned "ano", and the
    // one ending in N or n is "ne".
    QRadioButton *rbRozvadecPripojenA = nullptr;
    QRadioButton *rbRozvadecPripojenN = nullptr;
    QRadioButton *rbPripojitHDVa = nullptr;
    QRadioButton *rbPripojitHDVn = nullptr;
    QRadioButton *rbOsaditPojistkyA = nullptr;
    QRadioButton *rbOsaditPojistkyN = nullptr;
    QRadioButton *rbHDVCu = nullptr;
    QRadioButton *rbHDVAl = nullptr;
    QLineEdit *nxeHDVprurez = nullptr;
    QLineEdit *nxeDistribSazba = nullptr;
    QRadioButton *rbJisticOvladaniSazbyA = nullptr;
    QRadioButton *rbJisticOvladaniSazbyN = nullptr;
    QLineEdit *nxeOstatniSpot = nullptr;
    QLineEdit *nxeDatumMontaze = nullptr;
    QCheckBox *cbRazitkoMontazni = nullptr;

    // Shown in the measurement section but filled along with the firm's data.
    QLineEdit *nxemCisloZpravy = nullptr;
    QLineEdit *nxemDatumRevizniZpravy = nullptr;
    // For the five measurements the ending V or v marks the button "vyhovuje" and N or n marks
    // "nevyhovuje". The last two pairs of this group use "ano" and "ne" instead.
    QRadioButton *rbMereniIzolStavuHDVv = nullptr;
    QRadioButton *rbMereniIzolStavuHDVn = nullptr;
    QRadioButton *rbMereniIzolStavuERv = nullptr;
    QRadioButton *rbMereniIzolStavuERn = nullptr;
    QRadioButton *rbMereniPrechOdporuV = nullptr;
    QRadioButton *rbMereniPrechOdporuN = nullptr;
    QRadioButton *rbMereniImpPrivodV = nullptr;
    QRadioButton *rbMereniImpPrivodN = nullptr;
    QRadioButton *rbMereniImpOdvodV = nullptr;
    QRadioButton *rbMereniImpOdvodN = nullptr;
    QRadioButton *rbRozvadecPripravenA = nullptr;
    QRadioButton *rbRozvadecPripravenN = nullptr;
    QRadioButton *rbSchopnoProvozuA = nullptr;
    QRadioButton *rbSchopnoProvozuN = nullptr;

public slots:
    // Connected to textChanged and also called directly by afterLoad(), so they take no argument
    // and read the edit themselves.
    void nxeEANChange();
    void nxeVyrCisElektromeruChange();

protected:
    void afterLoad() override;

private:
    void buildCodes();
    void buildCustomer();
    void buildInstaller();
    void buildActivities();
    void buildMeterCabinet();
    void buildTariff();
    void buildMeasurements();
    // The pointers are passed by reference because the function hands back the new buttons through
    // them.
    void question(const QString &text, QRadioButton *&a, const QString &nameA, const QString &captionA,
        QRadioButton *&b, const QString &nameB, const QString &captionB);
    QLineEdit *labelledEdit(QHBoxLayout *row, const QString &label, const QString &name, int width = 0);
};

// The form while it is shown.
extern TFormPripojG *FormPripojG;
