/*
 * Builds the ČEZ confirmation page entirely in code, without a designer file. The constructor
 * hands the panel name, the file section and the printout mode to TConnectionForm, then runs three
 * build functions that add rows of labels, edits and check boxes and store the widgets in the
 * form's public fields. Those fields are null until their build function has run, which is why
 * finishLoading() is the last call. The global pointer FormPripojC is set on construction and
 * cleared on destruction.
 */
#include "documents/FormPripojC.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormPripojC *FormPripojC = nullptr;

namespace {

// Width passed to addEdit for short values such as numbers and codes. Edits created without it
// take the default of addEdit.
constexpr int ValueWidth = 80;

} // namespace

// The build calls follow the order of the sections on the page, so a new section belongs at its
// place in this sequence and before finishLoading().
TFormPripojC::TFormPripojC() : TConnectionForm(u"pCEZ"_s, u"CEZ"_s, 8)
{
    setObjectName(u"FormPripojC"_s);
    // Set before the widgets are built: code that reaches the form through the global during
    // construction finds the object, but its fields may still be null.
    FormPripojC = this;
    pCEZ = mainPanel();
    addHeading(u"POTVRZENÍ o vydání zprávy o revizi elektrické instalace"_s);
    buildCustomer();
    buildSupplyPoint();
    buildAppliances();
    // Runs when every widget field has been assigned. A virtual call made from here already
    // reaches this class's overrides, because the base constructor has finished.
    finishLoading();
}

TFormPripojC::~TFormPripojC()
{
    // The comparison matters when two instances overlap. If A is built and then B, the global
    // points to B, and destroying A must leave it alone.
    if (FormPripojC == this)
        FormPripojC = nullptr;
}

// The string passed to addEdit repeats the name of the field that receives the edit. The whole
// form keeps to this, so rename both together.
void TFormPripojC::buildCustomer()
{
    addHeading(u"ZÁKAZNÍK"_s);
    QHBoxLayout *name = addRow();
    addLabel(name, u"JMÉNO PŘÍJMENÍ / OBCHODNÍ FIRMA"_s);
    nxezJmeno = addEdit(name, u"nxezJmeno"_s);
    QHBoxLayout *birth = addRow();
    addLabel(birth, u"DATUM NAROZENÍ / IČ / DIČ"_s);
    nxezDatNar = addEdit(birth, u"nxezDatNar"_s);
    QHBoxLayout *contact = addRow();
    addLabel(contact, u"TELEFON"_s);
    nxezTel = addEdit(contact, u"nxezTel"_s);
    addLabel(contact, u"MOBIL"_s);
    nxezMobil = addEdit(contact, u"nxezMobil"_s);
    addLabel(contact, u"E-MAIL"_s);
    nxezEmail = addEdit(contact, u"nxezEmail"_s);
}

// The address part mixes free-width edits with ValueWidth ones: street, town and parcel take the
// default, while house number, postcode, floor and flat are short.
void TFormPripojC::buildSupplyPoint()
{
    addHeading(u"SPECIFIKACE ODBĚRNÉHO POPŘ. PŘEDÁVACÍHO MÍSTA (dále jen OPM)"_s);
    QHBoxLayout *ean = addRow();
    addLabel(ean, u"EAN"_s);
    nxesEAN = addEdit(ean, u"nxesEAN"_s);
    addLabel(ean, u"ČÍSLO OPM"_s);
    nxesCisOPM = addEdit(ean, u"nxesCisOPM"_s);

    QHBoxLayout *caption = addRow();
    addLabel(caption, u"ADRESA OPM (pokud je odlišná od adresy sídla)"_s, true);
    QHBoxLayout *street = addRow();
    addLabel(street, u"ULICE"_s);
    nxesUlice = addEdit(street, u"nxesUlice"_s);
    addLabel(street, u"Č.P. / Č.O."_s);
    nxesCP = addEdit(street, u"nxesCP"_s, ValueWidth);
    addLabel(street, u"PSČ"_s);
    nxesPSC = addEdit(street, u"nxesPSC"_s, ValueWidth);
    QHBoxLayout *town = addRow();
    addLabel(town, u"OBEC"_s);
    nxesObec = addEdit(town, u"nxesObec"_s);
    addLabel(town, u"MÍST.ČÁST"_s);
    nxesMistCast = addEdit(town, u"nxesMistCast"_s);
    QHBoxLayout *parcel = addRow();
    addLabel(parcel, u"PARCELA"_s);
    nxesParcela = addEdit(parcel, u"nxesParcela"_s);
    addLabel(parcel, u"« u novostavby »"_s);
    addLabel(parcel, u"KAT.ÚZEMÍ"_s);
    nxesKatUz = addEdit(parcel, u"nxesKatUz"_s);
    QHBoxLayout *flat = addRow();
    addLabel(flat, u"PATRO"_s);
    nxesPatro = addEdit(flat, u"nxesPatro"_s, ValueWidth);
    addLabel(flat, u"Č.BYTU"_s);
    nxesByt = addEdit(flat, u"nxesByt"_s, ValueWidth);
    // Both edits in this row are short, so the stretch at the end takes the spare width and keeps
    // the two pairs together at the left.
    flat->addStretch();
    QHBoxLayout *detail = addRow();
    addLabel(detail, u"UPŘESNĚNÍ MÍSTA ODBĚRU (kancelář, drobná výroba apod.):"_s);
    nxesUpresneni = addEdit(detail, u"nxesUpresneni"_s);

    QHBoxLayout *connection = addRow();
    addLabel(connection, u"ZPŮSOB PŘIPOJENÍ K DISTRIBUČNÍ SOUSTAVĚ NA HLADINĚ NÍZKÉHO NAPĚTÍ"_s, true);
    QHBoxLayout *phases = addRow();
    cbPripoj1f = addCheckBox(phases, u"cbPripoj1f"_s, u"1-FÁZOVÉ"_s, 1);
    cbPripoj3f = addCheckBox(phases, u"cbPripoj3f"_s, u"3-FÁZOVÉ"_s, 1);
    // Separates the two phase boxes from the breaker value: the stretch pushes the label, the edit
    // and its unit to the right end of the row.
    phases->addStretch();
    addLabel(phases, u"HODNOTA JISTIČE PŘED ELEKTROMĚREM"_s);
    nxesJistic = addEdit(phases, u"nxesJistic"_s, ValueWidth);
    addLabel(phases, u"A"_s);
    QHBoxLayout *transformers = addRow();
    addLabel(transformers,
        u"PŘEVOD MĚŘÍCÍCH TRANSFORMÁTORŮ PROUDU (MTP) - vyplňte, jsou-li instalovány a doložte protokol ověření MTP"_s);
    nxesPrevod = addEdit(transformers, u"nxesPrevod"_s, ValueWidth);
    addLabel(transformers, u"A"_s);
}

void TFormPripojC::buildAppliances()
{
    // Adds a caption, a short edit and a unit label to the given row and returns the edit for its
    // field. It makes no row itself, so two calls on one row place two values side by side, as
    // with nxepTUV and nxepPrimTop.
    auto power = [this](QHBoxLayout *row, const QString &label, const QString &name, const QString &unit) {
        addLabel(row, label);
        QLineEdit *edit = addEdit(row, name, ValueWidth);
        addLabel(row, unit);
        return edit;
    };
    addHeading(u"PŘÍKON SPOTŘEBIČŮ PRO PŘIZNÁNÍ DVOUTARIFOVÉ DISTRIBUČNÍ SAZBY"_s);
    QHBoxLayout *heating = addRow();
    nxepTUV = power(heating, u"Ohřev vody (TUV) - akumulační"_s, u"nxepTUV"_s, u"kW"_s);
    heating->addStretch();
    nxepPrimTop = power(heating, u"Přímotopné topení (bez přenosných)"_s, u"nxepPrimTop"_s, u"kW"_s);
    QHBoxLayout *storage = addRow();
    nxepAkuTop = power(storage, u"Akumulační topení"_s, u"nxepAkuTop"_s, u"kW"_s);
    storage->addStretch();
    nxepTepCerp = power(storage, u"Tepelné čerpadlo (příkon pohonu)"_s, u"nxepTepCerp"_s, u"kW"_s);
    QHBoxLayout *other = addRow();
    // Put together by hand because this row has two edits behind one caption, a description and a
    // power, which the helper above cannot produce.
    addLabel(other, u"Jiné (uveďte)"_s);
    nxepJinePopis = addEdit(other, u"nxepJinePopis"_s);
    nxepJinePrikon = addEdit(other, u"nxepJinePrikon"_s, ValueWidth);
    addLabel(other, u"kW"_s);

    addHeading(u"TEPELNÉ ČERPADLO - specifikace"_s);
    QHBoxLayout *pump = addRow();
    nxetPrikon = power(pump, u"Jmenovitý elektrický příkon"_s, u"nxetPrikon"_s, u"kW"_s);
    pump->addStretch();
    nxetVykon = power(pump, u"Tepelný výkon čerpadla"_s, u"nxetVykon"_s, u"kW"_s);
    QHBoxLayout *voltage = addRow();
    nxetNapeti = power(voltage, u"Jmenovité napětí"_s, u"nxetNapeti"_s, u"V"_s);
    voltage->addStretch();
    QHBoxLayout *current = addRow();
    nxetUstProud = power(current, u"Ustálený proud"_s, u"nxetUstProud"_s, u"A"_s);
    current->addStretch();
    nxetRozProud = power(current, u"Rozběhový proud"_s, u"nxetRozProud"_s, u"A"_s);

    addHeading(u"UPOZORNĚNÍ"_s);
    QHBoxLayout *losses = addRow();
    // The caption is long, so this value has a row to itself and no stretch is added after it.
    nxeuZtraty = power(losses,
        u"Celkové tepelné ztráty objektu (včetně doložení pov.přílohy Výpočet tepelných ztrát objektu)"_s,
        u"nxeuZtraty"_s, u"kW"_s);
    QHBoxLayout *output = addRow();
    nxeuVykon = power(output, u"Výkon topných elektrických spotřebičů"_s, u"nxeuVykon"_s, u"kW"_s);
    output->addStretch();
}
