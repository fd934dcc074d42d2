/*
 * Builds the grid connection form as code-made rows of labels, edits and check boxes, using the
 * row and control helpers inherited from TConnectionForm. The constructor runs three build methods
 * for the supply point, the connection and the meter cabinet, then adds the appliance table and a
 * field for other appliances, and calls finishLoading() last. The build methods store the controls
 * in members, which afterLoad() and nxeEANChange() use without null checks, so neither may run
 * before the building is done. afterLoad() tidies the breaker value, derives the phase boxes from
 * it and refreshes the EAN length warning. The global FormPripoj points to the most recently
 * constructed form until that one is destroyed.
 */
#include "documents/FormPripoj.h"

#include "documents/GridConnection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormPripoj *FormPripoj = nullptr;

namespace {

// Counts only the typed part of the code: the 7 characters "8591824" stand in a label before the
// field, so a full code has 7 + 11 = 18.
constexpr int EanLength = 11;
constexpr int NumberWidth = 60;

} // namespace

TFormPripoj::TFormPripoj() : TConnectionForm(u"pEON"_s, u"EON"_s, 7)
{
    setObjectName(u"FormPripoj"_s);
    FormPripoj = this;
    pEON = mainPanel();
    addHeading(u"Příloha č. 2: Výpis z revizní zprávy"_s);
    buildSupplyPoint();
    buildConnection();
    buildMeterCabinet();
    FillConnectionApplianceTable(EonApplianceRowTexts(), true, u"Spotřebiče využívané na odběrném místě"_s);
    QHBoxLayout *other = addRow();
    addLabel(other, u"Ostatní spotřebiče - uveďte:"_s);
    nxeOstatniSpot = addEdit(other, u"nxeOstatniSpot"_s);
    // Needs nxeEAN, so it comes after buildSupplyPoint(). From here on every change of the text,
    // typed or set by code, updates the warning.
    connect(nxeEAN, &QLineEdit::textChanged, this, &TFormPripoj::nxeEANChange);
    finishLoading();
}

TFormPripoj::~TFormPripoj()
{
    // If a second form was constructed while this one lived, the global already points to the
    // second and must stay so; only its own form clears it.
    if (FormPripoj == this)
        FormPripoj = nullptr;
}

void TFormPripoj::buildSupplyPoint()
{
    addHeading(u"Popis odběrného místa"_s);
    QHBoxLayout *ean = addRow();
    addLabel(ean, u"Kód EAN"_s, true);
    lEAN = addLabel(ean, u"8591824"_s);
    lEAN->setObjectName(u"lEAN"_s);
    nxeEAN = addEdit(ean, u"nxeEAN"_s, 120);
    lEANerr = addLabel(ean, u"musí mít 11 znaků"_s);
    lEANerr->setObjectName(u"lEANerr"_s);
    lEANerr->setStyleSheet(u"color: red"_s);
    // Starts hidden; nxeEANChange() alone decides later whether it shows.
    lEANerr->hide();
    ean->addStretch();

    QHBoxLayout *address = addRow();
    addLabel(address, u"Adresa odběr.místa\nnebo číslo parcely:"_s);
    nxeAdresaOM = addEdit(address, u"nxeAdresaOM"_s);
}

void TFormPripoj::buildConnection()
{
    addHeading(u"Způsob připojení k distribuční síti"_s);
    QHBoxLayout *cable = addRow();
    cbPripoj1 = addCheckBox(cable, u"cbPripoj1"_s, u"kabelovým vedením"_s);
    cable->addStretch();
    // The two materials share number 1, while the box for the whole row passes none. The pairs
    // built in these methods use the numbers 1 to 11, a different one for each pair, so a new pair
    // needs a number outside them.
    cbPripoj1a = addCheckBox(cable, u"cbPripoj1a"_s, u"hliník"_s, 1);
    cbPripoj1c = addCheckBox(cable, u"cbPripoj1c"_s, u"měď"_s, 1);
    addLabel(cable, u"průřez"_s);
    nxePripoj1 = addEdit(cable, u"nxePripoj1"_s, NumberWidth);
    addLabel(cable, u"mm2"_s);

    QHBoxLayout *overhead = addRow();
    cbPripoj2 = addCheckBox(overhead, u"cbPripoj2"_s, u"závěsným nebo zemním kabelem z venkovního vedení"_s);
    overhead->addStretch();
    cbPripoj2a = addCheckBox(overhead, u"cbPripoj2a"_s, u"hliník"_s, 2);
    cbPripoj2c = addCheckBox(overhead, u"cbPripoj2c"_s, u"měď"_s, 2);
    addLabel(overhead, u"průřez"_s);
    nxePripoj2 = addEdit(overhead, u"nxePripoj2"_s, NumberWidth);
    addLabel(overhead, u"mm2"_s);

    // The boxes come in as references to the member pointers, so the lambda fills the members
    // themselves; passed by value, they would stay unset.
    auto yesNo = [this](const QString &question, QCheckBox *&yes, const QString &yesName, QCheckBox *&no,
                     const QString &noName, int group) {
        QHBoxLayout *row = addRow();
        addLabel(row, question);
        row->addStretch();
        yes = addCheckBox(row, yesName, u"ano"_s, group);
        no = addCheckBox(row, noName, u"ne"_s, group);
    };
    yesNo(u"Přípojka je připojena k distribuční soustavě EG.D, a.s."_s, cbPripoj3, u"cbPripoj3"_s, cbPripoj3ne,
        u"cbPripoj3ne"_s, 7);
    // Here the name without a suffix is the "ne" box, whereas in the question above cbPripoj3 is
    // the "ano" box. Check the argument order, not the name, before reading either.
    yesNo(u"Požaduji osadit pojistkovou skříň pojistkami"_s, cbPripoj4ano, u"cbPripoj4ano"_s, cbPripoj4, u"cbPripoj4"_s,
        8);
    yesNo(u"Požaduji připojení kabelu HDV v přípojkové skříni"_s, cbPripoj5ano, u"cbPripoj5ano"_s, cbPripoj5ne,
        u"cbPripoj5ne"_s, 9);

    QHBoxLayout *main = addRow();
    addLabel(main, u"Provedení hlavního domovního vedení (HDV) kabelem"_s);
    main->addStretch();
    cbPripoj6a = addCheckBox(main, u"cbPripoj6a"_s, u"hliník"_s, 10);
    cbPripoj6c = addCheckBox(main, u"cbPripoj6c"_s, u"měď"_s, 10);
    addLabel(main, u"průřez"_s);
    nxePripoj6 = addEdit(main, u"nxePripoj6"_s, NumberWidth);
    addLabel(main, u"mm2"_s);
}

void TFormPripoj::buildMeterCabinet()
{
    addHeading(u"Údaje o elektroměrovém rozvaděči"_s);
    QHBoxLayout *ready = addRow();
    addLabel(ready,
        u"Rozvaděč a odběrné místo jsou připraveny pro pož. sazbu a zapojeny v souladu s připoj. podmínkami EG.D:"_s);
    cbSplnAno = addCheckBox(ready, u"cbSplnAno"_s, u"ano"_s, 5);
    cbSplnNe = addCheckBox(ready, u"cbSplnNe"_s, u"ne"_s, 5);

    QHBoxLayout *blocking = addRow();
    addLabel(blocking, u"Je provedeno blokování spotřebičů podle podmínek požadované sazby distribuce:"_s);
    blocking->addStretch();
    cbBlokAno = addCheckBox(blocking, u"cbBlokAno"_s, u"ano"_s, 6);
    cbBlokNe = addCheckBox(blocking, u"cbBlokNe"_s, u"ne"_s, 6);

    QHBoxLayout *breaker = addRow();
    addLabel(breaker, u"Hodnota hlavního jističe před elektroměrem:"_s);
    nxeHlavniJistic = addEdit(breaker, u"nxeHlavniJistic"_s, 100);
    addLabel(breaker, u"A"_s);
    breaker->addStretch();
    cb1faz = addCheckBox(breaker, u"cb1faz"_s, u"1fázový"_s, 11);
    cb3faz = addCheckBox(breaker, u"cb3faz"_s, u"3fázový"_s, 11);

    QHBoxLayout *tripping = addRow();
    addLabel(tripping, u"Vypínací charakteristika:"_s);
    nxeVypinani = addEdit(tripping, u"nxeVypinani"_s, 100);
    tripping->addStretch();
    addLabel(tripping, u"Distribuční sazba, kterou zákazník požaduje:"_s);
    nxeSazba = addEdit(tripping, u"nxeSazba"_s, 100);

    // The older form asked for the metering and the access to the meter board; the boxes are kept
    // in the file but no longer shown.
    QHBoxLayout *hidden = addRow();
    cbPrime = addCheckBox(hidden, u"cbPrime"_s, u"přímé"_s, 3);
    cbNeprime = addCheckBox(hidden, u"cbNeprime"_s, u"nepřímé"_s, 3);
    cbPristupny = addCheckBox(hidden, u"cbPristupny"_s, u"přístupný"_s, 4);
    cbNepristupny = addCheckBox(hidden, u"cbNepristupny"_s, u"nepřístupný"_s, 4);
    // An explicit hide() keeps a child widget hidden when its window is shown, yet the four
    // members still point to live boxes.
    for (QCheckBox *box : { cbPrime, cbNeprime, cbPristupny, cbNepristupny })
        box->hide();
}

void TFormPripoj::afterLoad()
{
    // The phases are read below from this stripped text, not from the field's original content.
    // The field is written only when stripping changed something, which avoids a needless
    // setText().
    const QString breaker = MainBreakerWithoutUnit(nxeHlavniJistic->text());
    if (breaker != nxeHlavniJistic->text())
        nxeHlavniJistic->setText(breaker);
    // A recognised phase count overrides whatever the two boxes held: for three phases cb3faz ends
    // ticked and cb1faz clear. With an unknown count both keep their state.
    switch (MainBreakerPhases(breaker)) {
    case BreakerPhases::One:
        cb1faz->setChecked(true);
        cb3faz->setChecked(false);
        break;
    case BreakerPhases::Three:
        cb3faz->setChecked(true);
        cb1faz->setChecked(false);
        break;
    case BreakerPhases::Unknown:
        break;
    }
    // Called directly because textChanged fires only when the text really changes; a field left as
    // it was would otherwise never have its length checked.
    nxeEANChange();
}

void TFormPripoj::nxeEANChange()
{
    lEANerr->setVisible(LengthWarningShown(nxeEAN->text(), EanLength));
}
