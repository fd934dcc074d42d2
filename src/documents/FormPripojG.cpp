/*
 * Builds the EG.D metering form in code, fills in what is known about the installation firm and
 * warns about codes of the wrong length. The constructor runs the build functions in page order,
 * then connects the two code edits to their checks, and calls finishLoading() last. afterLoad()
 * fills the empty installer edits and then brings both warnings up to date. The helpers
 * labelledEdit and question keep the rows uniform and store new widgets in the form's public
 * fields.
 */
#include "documents/FormPripojG.h"

#include "documents/GridConnection.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TFormPripojG *FormPripojG = nullptr;

namespace {

// Counts only the characters typed after the fixed prefix 859182400: 9 prefix digits and 9 typed
// ones give a code of 18 digits. The warning text in buildCodes() spells out the same 9, so change
// both together.
constexpr int EanLength = 9;
// Counts the characters after the fixed N, which stands in its own label. The warning text in
// buildCodes() repeats this number too.
constexpr int MeterNumberLength = 10;
constexpr int ShortWidth = 90;

// Turns a label that already sits in a row into a red warning that starts hidden, and returns the
// same label so that creation and assignment fit in one statement. Only the two change handlers
// show it later.
QLabel *warningLabel(QLabel *label, const QString &name)
{
    label->setObjectName(name);
    label->setStyleSheet(u"color: red"_s);
    label->hide();
    return label;
}

} // namespace

// Every build function must run before the connects, because they use nxeEAN and
// nxeVyrCisElektromeru, which are null until buildCodes() has made them.
TFormPripojG::TFormPripojG() : TConnectionForm(u"pEGD"_s, u"EGD"_s, 9)
{
    setObjectName(u"FormPripojG"_s);
    FormPripojG = this;
    pEGD = mainPanel();
    addHeading(u"Výpis z revizní zprávy / záznam o dílčí kontrole EZ pro měření na hladině NN"_s);
    buildCodes();
    buildCustomer();
    buildInstaller();
    buildActivities();
    buildMeterCabinet();
    buildTariff();
    buildMeasurements();
    // textChanged is emitted for text set by the program as well as for typing, so a code set from
    // here on, including during finishLoading(), is checked without further calls.
    connect(nxeEAN, &QLineEdit::textChanged, this, &TFormPripojG::nxeEANChange);
    connect(nxeVyrCisElektromeru, &QLineEdit::textChanged, this, &TFormPripojG::nxeVyrCisElektromeruChange);
    finishLoading();
}

TFormPripojG::~TFormPripojG()
{
    // Leaves the global alone when a newer instance has already taken it over.
    if (FormPripojG == this)
        FormPripojG = nullptr;
}

// Adds a caption and its edit to an existing row. The width goes straight to addEdit, and the 0
// declared as default in the header applies where a call gives none.
QLineEdit *TFormPripojG::labelledEdit(QHBoxLayout *row, const QString &label, const QString &name, int width)
{
    addLabel(row, label);
    return addEdit(row, name, width);
}

// Lays out one question per row: the text at the left and, behind the stretch, the two answers at
// the right. The buttons are taken as references to pointers so that the form's own fields receive
// the new widgets; passing them by value would leave the fields null.
void TFormPripojG::question(const QString &text, QRadioButton *&a, const QString &nameA, const QString &captionA,
    QRadioButton *&b, const QString &nameB, const QString &captionB)
{
    QHBoxLayout *row = addRow();
    addLabel(row, text);
    row->addStretch();
    addRadioPair(row, a, nameA, captionA, b, nameB, captionB);
}

void TFormPripojG::buildCodes()
{
    QHBoxLayout *ean = addRow();
    addLabel(ean, u"Kód EAN:"_s, true);
    // The prefix is a separate label, so nxeEAN->text() never contains it. Code that needs the
    // full number has to join the two texts.
    lEAN = addLabel(ean, u"859182400"_s);
    lEAN->setObjectName(u"lEAN"_s);
    nxeEAN = addEdit(ean, u"nxeEAN"_s, 110);
    lEANerr = warningLabel(addLabel(ean, u"je nutné zadat 9 znaků"_s), u"lEANerr"_s);
    ean->addStretch();
    QHBoxLayout *meter = addRow();
    addLabel(meter, u"Výr. č. elektroměru:"_s, true);
    // Fixed first character of the meter number, shown outside the edit and therefore not part of
    // its text or of the length check.
    addLabel(meter, u"N"_s);
    nxeVyrCisElektromeru = addEdit(meter, u"nxeVyrCisElektromeru"_s, 110);
    lVyrCisElektromeru = warningLabel(addLabel(meter, u"je nutné zadat 10 znaků"_s), u"lVyrCisElektromeru"_s);
    meter->addStretch();
}

void TFormPripojG::buildCustomer()
{
    addHeading(u"Zákazník (Část 1)"_s);
    QHBoxLayout *name = addRow();
    nxezJmeno = labelledEdit(name, u"Jméno, příjmení / název společnosti"_s, u"nxezJmeno"_s);
    QHBoxLayout *contact = addRow();
    nxezTel = labelledEdit(contact, u"Telefon / E-mail"_s, u"nxezTel"_s);
    // Has no caption of its own: the one before nxezTel reads "Telefon / E-mail" and covers both
    // edits, so their order must match it.
    nxezEmail = addEdit(contact, u"nxezEmail"_s);

    addHeading(u"Adresa odběrného místa"_s);
    QHBoxLayout *street = addRow();
    nxeomUlice = labelledEdit(street, u"Ulice"_s, u"nxeomUlice"_s);
    nxeomCP = labelledEdit(street, u"Č.P."_s, u"nxeomCP"_s, ShortWidth);
    nxeomCO = labelledEdit(street, u"Č.O."_s, u"nxeomCO"_s, ShortWidth);
    QHBoxLayout *town = addRow();
    nxeomObec = labelledEdit(town, u"Obec"_s, u"nxeomObec"_s);
    nxeomPSC = labelledEdit(town, u"PSČ"_s, u"nxeomPSC"_s, ShortWidth);
    QHBoxLayout *land = addRow();
    nxeomKatUz = labelledEdit(land, u"Kat. území"_s, u"nxeomKatUz"_s);
    nxeomParcela = labelledEdit(land, u"Parcela"_s, u"nxeomParcela"_s);
}

// These edits are the ones FillInstallerPart() fills while they are empty. The e-mail edit comes
// before the telephone here, the reverse of the customer part, because the shared caption names
// them in that order.
void TFormPripojG::buildInstaller()
{
    addHeading(u"Elektromontážní firma / revizní technik (Část 2)"_s);
    QHBoxLayout *name = addRow();
    nxefJmeno = labelledEdit(name, u"Jméno / název firmy"_s, u"nxefJmeno"_s);
    nxefIC = labelledEdit(name, u"IČ / DIČ"_s, u"nxefIC"_s, 180);
    QHBoxLayout *address = addRow();
    nxefAdresa = labelledEdit(address, u"Adresa, Obec"_s, u"nxefAdresa"_s);
    nxefPSC = labelledEdit(address, u"PSČ"_s, u"nxefPSC"_s, ShortWidth);
    QHBoxLayout *contact = addRow();
    nxefEmail = labelledEdit(contact, u"E-mail / Telefon"_s, u"nxefEmail"_s);
    nxefTelefon = addEdit(contact, u"nxefTelefon"_s);
    nxefosved = labelledEdit(contact, u"RT - č.osv."_s, u"nxefosved"_s, 120);
}

// The caption allows one or more choices, hence independent check boxes where the other sections
// use radio pairs.
void TFormPripojG::buildActivities()
{
    QHBoxLayout *caption = addRow();
    addLabel(caption, u"Činnost, prováděná na odběrném místě"_s, true);
    addLabel(caption, u"(Vyberte jednu nebo více možností)"_s);
    caption->addStretch();
    // The box is a reference to a pointer field, so the assignment inside reaches the form. Each
    // activity gets its own row, with a stretch that keeps the box at the left.
    auto activity = [this](QCheckBox *&box, const QString &name, const QString &text) {
        QHBoxLayout *row = addRow(12);
        box = addCheckBox(row, name, text);
        row->addStretch();
    };
    activity(cbcPripojeniNovehoOM, u"cbcPripojeniNovehoOM"_s, u"Připojení nového odběrného místa"_s);
    activity(cbcZvyseniJistice, u"cbcZvyseniJistice"_s, u"Zvýšení hodnoty hlavního jističe před elektroměrem"_s);
    activity(cbcUpravaZapojeni, u"cbcUpravaZapojeni"_s,
        u"Úprava zapojení elektroměrového rozváděče (např. z důvodu změny distribuční sazby)"_s);
    activity(cbcZmenaPrimeNeprime, u"cbcZmenaPrimeNeprime"_s, u"Změna na přímé měření / změna na nepřímé měření"_s);
    activity(cbcVymenaVedeni, u"cbcVymenaVedeni"_s, u"Výměna přívodního vedení k elektroměrovému rozváděči"_s);
    activity(cbcRekonstrukceER, u"cbcRekonstrukceER"_s, u"Rekonstrukce / přemístění elektroměrového rozváděče"_s);
    activity(cbcTessoraER, u"cbcTessoraER"_s, u"Tessora / kontrola stavu elektroměrového rozváděče"_s);
    activity(cbcMTP, u"cbcMTP"_s, u"Výměna MTP / změna hodnoty MTP"_s);
    activity(cbcZmenaSazby, u"cbcZmenaSazby"_s, u"Změna sazby bez úpravy zapojení rozváděče (Vyplňte jen Část 2)"_s);
    activity(cbcSnizeniJistice, u"cbcSnizeniJistice"_s, u"Snížení hodnoty hlavního jističe (Vyplňte jen Část 2)"_s);
}

void TFormPripojG::buildMeterCabinet()
{
    addHeading(u"Údaje o elektroměrovém rozváděči"_s);
    question(u"Elektroměrový rozváděč v nepřítomnosti zákazníka:"_s, rberPristupny, u"rberPristupny"_s, u"přístupný"_s,
        rberNepristupny, u"rberNepristupny"_s, u"nepřístupný"_s);
    question(u"Typ měření:"_s, rbMereniPrime, u"rbMereniPrime"_s, u"přímé"_s, rbMereniNeprime, u"rbMereniNeprime"_s,
        u"nepřímé"_s);
    QHBoxLayout *breaker = addRow();
    addLabel(breaker, u"Hlavní jistič:"_s, true);
    nxeJistic = labelledEdit(breaker, u"Počet fází a hodnota"_s, u"nxeJistic"_s);
    QHBoxLayout *breakerData = addRow(12);
    nxeVypinaciChar = labelledEdit(breakerData, u"Vypínací charakteristika"_s, u"nxeVypinaciChar"_s, ShortWidth);
    nxeZkratOdolnost = labelledEdit(breakerData, u"Zkratová odolnost (kA)"_s, u"nxeZkratOdolnost"_s, ShortWidth);
    breakerData->addStretch();
    QHBoxLayout *transformers = addRow();
    nxePrevodMTP = labelledEdit(transformers,
        u"Převod MTP - u nepřímého měření (K formuláři přiložte kalibrační protokol od MTP)"_s, u"nxePrevodMTP"_s, 150);
    question(u"Rováděč je připojen k distribuční síti"_s, rbRozvadecPripojenA, u"rbRozvadecPripojenA"_s, u"ano"_s,
        rbRozvadecPripojenN, u"rbRozvadecPripojenN"_s, u"ne"_s);
    question(u"Požaduji připojit kabel HDV do pojistkové skříně"_s, rbPripojitHDVa, u"rbPripojitHDVa"_s, u"ano"_s,
        rbPripojitHDVn, u"rbPripojitHDVn"_s, u"ne"_s);
    question(u"Požaduji osadit pojistkovou skříň pojistkami"_s, rbOsaditPojistkyA, u"rbOsaditPojistkyA"_s, u"ano"_s,
        rbOsaditPojistkyN, u"rbOsaditPojistkyN"_s, u"ne"_s);
    // Not built with question(), because the edit for the cross-section follows the two material
    // buttons on the same row.
    QHBoxLayout *cable = addRow();
    addLabel(cable, u"Provedení hlavního domovního vedení kabelem"_s);
    cable->addStretch();
    addRadioPair(cable, rbHDVCu, u"rbHDVCu"_s, u"Cu"_s, rbHDVAl, u"rbHDVAl"_s, u"Al"_s);
    nxeHDVprurez = labelledEdit(cable, u"Průřez (mm2)"_s, u"nxeHDVprurez"_s, ShortWidth);
}

void TFormPripojG::buildTariff()
{
    addHeading(u"Údaje pro přiznání distribuční sazby"_s);
    QHBoxLayout *tariff = addRow();
    nxeDistribSazba = labelledEdit(tariff, u"Požadovaná distribuční sazba"_s, u"nxeDistribSazba"_s, 150);
    tariff->addStretch();
    question(u"Je osazen jistič ovládání sazby (1x2A, char. B, zkratová odolnost 10 kA)"_s, rbJisticOvladaniSazbyA,
        u"rbJisticOvladaniSazbyA"_s, u"ano"_s, rbJisticOvladaniSazbyN, u"rbJisticOvladaniSazbyN"_s, u"ne"_s);
    // The wording of the appliance rows comes from EgdApplianceRowTexts(), so it is changed there
    // and not in this function.
    FillConnectionApplianceTable(EgdApplianceRowTexts(), false, {});
    QHBoxLayout *other = addRow();
    nxeOstatniSpot = labelledEdit(other, u"Ostatní spotřebiče - uveďte:"_s, u"nxeOstatniSpot"_s);
    QHBoxLayout *date = addRow();
    nxeDatumMontaze = labelledEdit(date, u"Datum"_s, u"nxeDatumMontaze"_s, 150);
    date->addStretch();
    cbRazitkoMontazni = addCheckBox(date, u"cbRazitkoMontazni"_s, u"Vytisknout razítko elektromontážní firmy"_s);
}

// The report number and its date belong to this section on the page, but FillInstallerPart() fills
// them together with the firm's data.
void TFormPripojG::buildMeasurements()
{
    addHeading(u"Měření (Část 3 - vyplní revizní technik)"_s);
    QHBoxLayout *report = addRow();
    nxemCisloZpravy = labelledEdit(report, u"Číslo revizní zprávy"_s, u"nxemCisloZpravy"_s);
    nxemDatumRevizniZpravy
        = labelledEdit(report, u"Datum vystavení revizní zprávy"_s, u"nxemDatumRevizniZpravy"_s, 150);
    // Fixes the answers to "vyhovuje" and "nevyhovuje" for the five numbered measurements. The two
    // questions after them are answered with "ano" or "ne" and so call question() directly.
    auto measurement
        = [this](const QString &text, QRadioButton *&a, const QString &nameA, QRadioButton *&b, const QString &nameB) {
              question(text, a, nameA, u"vyhovuje"_s, b, nameB, u"nevyhovuje"_s);
          };
    measurement(u"1. Měření izolačního stavu HDV"_s, rbMereniIzolStavuHDVv, u"rbMereniIzolStavuHDVv"_s,
        rbMereniIzolStavuHDVn, u"rbMereniIzolStavuHDVn"_s);
    measurement(u"2. Měření izolačního stavu elektroměrového rozváděče"_s, rbMereniIzolStavuERv,
        u"rbMereniIzolStavuERv"_s, rbMereniIzolStavuERn, u"rbMereniIzolStavuERn"_s);
    measurement(u"3. Měření přechodového odporu neživých částí elektroměrového rozváděče"_s, rbMereniPrechOdporuV,
        u"rbMereniPrechOdporuV"_s, rbMereniPrechOdporuN, u"rbMereniPrechOdporuN"_s);
    measurement(u"4. Měření impedance poruchové smyčky (na přívodu hlavního jističe)"_s, rbMereniImpPrivodV,
        u"rbMereniImpPrivodV"_s, rbMereniImpPrivodN, u"rbMereniImpPrivodN"_s);
    measurement(u"5. Měření impedance poruchové smyčky (na odvodu z elektroměru)"_s, rbMereniImpOdvodV,
        u"rbMereniImpOdvodV"_s, rbMereniImpOdvodN, u"rbMereniImpOdvodN"_s);
    question(u"Rozváděč je připraven pro požadovanou sazbu a zapojen v souladu s připojovacími podmínkami"_s,
        rbRozvadecPripravenA, u"rbRozvadecPripravenA"_s, u"ano"_s, rbRozvadecPripravenN, u"rbRozvadecPripravenN"_s,
        u"ne"_s);
    question(u"Elektrické zařízení je z hlediska bezpečnosti schopno provozu"_s, rbSchopnoProvozuA,
        u"rbSchopnoProvozuA"_s, u"ano"_s, rbSchopnoProvozuN, u"rbSchopnoProvozuN"_s, u"ne"_s);
}

// Both checks are called explicitly after the filling. A code edit that stays empty emits no
// textChanged, so without these calls its warning would keep the hidden state it was created with.
void TFormPripojG::afterLoad()
{
    FillInstallerPart();
    nxeEANChange();
    nxeVyrCisElektromeruChange();
}

// May be called repeatedly: edits that hold text are kept. An edit the user has emptied counts as
// unfilled and gets its value again at the next call.
void TFormPripojG::FillInstallerPart()
{
    const IniFile settings(job().settingsFile());
    // Merges two sources, the technician of the job and the header read from the job settings
    // file, into one set of ready texts.
    const InstallerPart values
        = InstallerPartValues(ConnectionTechnician(job()), ReadConnectionHeader(settings, job()));
    // Pairs each edit with its value so that one loop applies the same rule to all nine. Seven
    // belong to the firm's section and the last two to the measurements; a new prefilled edit only
    // needs a line here.
    const std::pair<QLineEdit *, QString> fills[] = {
        { nxefJmeno, values.nxefJmeno },
        { nxefAdresa, values.nxefAdresa },
        { nxefEmail, values.nxefEmail },
        { nxefTelefon, values.nxefTelefon },
        { nxefIC, values.nxefIC },
        { nxefPSC, values.nxefPSC },
        { nxefosved, values.nxefosved },
        { nxemCisloZpravy, values.nxemCisloZpravy },
        { nxemDatumRevizniZpravy, values.nxemDatumRevizniZpravy },
    };
    for (const auto &[edit, value] : fills) {
        // The text is tested as it stands, without trimming, so an edit holding a single space
        // counts as filled and is left alone.
        if (edit->text().isEmpty())
            edit->setText(value);
    }
}

void TFormPripojG::nxeEANChange()
{
    // The same label is shown or hidden on every change, so the warning follows the typing in both
    // directions.
    lEANerr->setVisible(LengthWarningShown(nxeEAN->text(), EanLength));
}

void TFormPripojG::nxeVyrCisElektromeruChange()
{
    lVyrCisElektromeru->setVisible(LengthWarningShown(nxeVyrCisElektromeru->text(), MeterNumberLength));
}
