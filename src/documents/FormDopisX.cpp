/*
 * Asks for the print date, the inspection date and the hour before letters are printed. The
 * constructor builds the controls, proposes both dates and fills or hides the envelope preview, so
 * the dialog is ready to run modally. The caller then reads PrintDay, InspectionDay and the text
 * of eTessora while the object still exists. Showing the dialog hides its parent window; closing
 * it brings the parent back except on mrOk, where the caller has to do that itself.
 */
#include "documents/FormDopisX.h"

#include "core/WindowPlacement.h"
#include "documents/PlanLetters.h"
#include "platform/DatePicker.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormDopisX *FormDopisX = nullptr;

TFormDopisX::TFormDopisX(int addressSource, const QString &firstAddress, QWidget *parent) : QDialog(parent)
{
    FormDopisX = this;
    setObjectName(u"FormDopisX"_s);
    setWindowTitle(u"Dopis - upřesnění"_s);
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(u"Nastavení datumu a času tessora"_s, this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header);

    pObalka = new QFrame(this);
    pObalka->setObjectName(u"pObalka"_s);
    // pObalka is declared as a plain QWidget, so the cast is needed to reach the frame style.
    static_cast<QFrame *>(pObalka)->setFrameStyle(QFrame::Box);
    auto *envelope = new QVBoxLayout(pObalka);
    l1 = new QLabel(pObalka);
    l2 = new QLabel(pObalka);
    l3 = new QLabel(pObalka);
    l1->setObjectName(u"l1"_s);
    l2->setObjectName(u"l2"_s);
    l3->setObjectName(u"l3"_s);
    for (QLabel *line : { l1, l2, l3 })
        envelope->addWidget(line);
    layout->addWidget(pObalka);

    auto *form = new QFormLayout;
    // Either date is typed over its picker whole in digits; the print date shows with its day and
    // month names.
    const auto dateEdit = [this](const QString &name, const QString &format) {
        auto *edit = new DatePicker(this);
        edit->setObjectName(name);
        edit->setDisplayFormat(format);
        return edit;
    };
    dtpTisk = dateEdit(u"dtpTisk"_s, u"dddd d. MMMM yyyy"_s);
    dtpTessora = dateEdit(u"dtpTessora"_s, u"d. M. yyyy"_s);
    form->addRow(u"datum vytištění dopisu:"_s, dtpTisk);
    form->addRow(u"provedení tessora - den:"_s, dtpTessora);
    auto *hourRow = new QHBoxLayout;
    eTessora = new QLineEdit(u"8:00"_s, this);
    eTessora->setObjectName(u"eTessora"_s);
    auto *hours = new QLineEdit(u" hodin"_s, this);
    // The disabled field only shows the unit beside the hour; nothing reads it back.
    hours->setEnabled(false);
    hourRow->addWidget(eTessora);
    hourRow->addWidget(hours);
    form->addRow(u"od:"_s, hourRow);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    nxbPokracovat = new QPushButton(u"Pokračovat >"_s, this);
    nxbPokracovat->setObjectName(u"nxbPokracovat"_s);
    nxbPokracovat->setDefault(true);
    nxbZpet = new QPushButton(u"zpět"_s, this);
    nxbZpet->setObjectName(u"nxbZpet"_s);
    // Without this the button would become the default one when focused, and Enter on it would
    // cancel instead of continuing.
    nxbZpet->setAutoDefault(false);
    buttons->addWidget(nxbZpet);
    buttons->addStretch();
    buttons->addWidget(nxbPokracovat);
    layout->addLayout(buttons);
    connect(nxbPokracovat, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(nxbZpet, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // FormCreate
    const double printDay = LetterPrintDay(Today());
    dtpTisk->setDate(DateOfDayNumber(printDay));
    // Day numbers count whole days, so adding 7 proposes the inspection one week after the print
    // day: 3 March gives 10 March.
    dtpTessora->setDate(DateOfDayNumber(printDay + 7));
    ShowEnvelopePreview(addressSource, firstAddress);
}

TFormDopisX::~TFormDopisX()
{
    // The pointer is cleared only while it still names this dialog, so a dialog created later
    // keeps its own entry.
    if (FormDopisX == this)
        FormDopisX = nullptr;
}

void TFormDopisX::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormActivate: the plan gives way.
    if (parentWidget())
        HideOpener(*parentWidget());
}

void TFormDopisX::done(int result)
{
    QDialog::done(result);
    // FormClose: on "Pokračovat" the print window takes the plan's place; the plan comes back
    // when the letters have been printed (TFormPlan::nxbTiskDopisXClick).
    if (result != mrOk && parentWidget())
        ShowOpenerAgain(*parentWidget());
}

double TFormDopisX::PrintDay() const
{
    return DayNumber(dtpTisk->date());
}

double TFormDopisX::InspectionDay() const
{
    return DayNumber(dtpTessora->date());
}

// Only source 1 has an envelope to show; otherwise the frame is hidden and the dialog shrinks to
// fit. The piece before the first break is skipped and pieces 1 to 3 fill the labels.
// QStringList::value gives an empty string past the end, so an address of three pieces leaves l3
// blank.
void TFormDopisX::ShowEnvelopePreview(int addressSource, const QString &firstAddress)
{
    if (addressSource != 1) {
        pObalka->hide();
        adjustSize();
        return;
    }
    const QStringList pieces = firstAddress.split(AddressLineBreak);
    l1->setText(pieces.value(1));
    l2->setText(pieces.value(2));
    l3->setText(pieces.value(3));
}
