/*
 * Builds and runs a modal-style dialog in which the user picks a customer, for copying a job or
 * for moving it to another customer. The constructor creates the full copy form, fills a private
 * customer table, switches the defect options by job type and, for a customer change, hides what
 * does not apply. The grid and the position label both follow that private table, whose current
 * row is the choice. The dialog ends with mrOk or mrCancel and carries nothing out itself; the
 * caller reads SelectedCustomer() and the public option controls.
 */
#include "core/FormAkceCp.h"

#include "core/Translation.h"
#include "core/WindowControls.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/PositionLabel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 420;
constexpr int ClientHeight = 520;
const QString KeyField = u"CisloOdberatele"_s;
const QString FirmField = u"Firma"_s;
const QString FirmNoteField = u"FirmaPoznamka"_s;

const QString PlaceBelowQuestion
    = u"Zvolili jste umístění kopie hned za kopírovanou akci.\r\nPřeskládání akcí může trvat i několik minut.\r\n\r\n Pokračovat?"_s;

QLabel *headerPanel(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(TranslateUiText(caption), parent);
    label->setObjectName(u"nxhpOdber"_s);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(u"QLabel { background: #4a7cff; color: white; font-weight: bold; padding: 3px; }"_s);
    return label;
}

} // namespace

TFormAkceCp::TFormAkceCp(
    ClientDataSet &customers, qint64 selectedCustomer, const QString &typeLetter, Use use, QWidget *parent)
    : QDialog(parent), m_use(use)
{
    setObjectName(u"FormAkceCp"_s);
    setWindowTitle(TranslateUiText(u"Kopírování akce"_s));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    // The palette colour shows because autoFillBackground is on; child widgets that set no window
    // colour of their own inherit it.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedSize(ClientWidth, ClientHeight);

    // Components come first, since the calls after it write to the table, label and boxes made
    // there. The customer-change form comes last because it alters the finished copy form.
    CreateComponents();
    FillCustomers(customers, selectedCustomer);
    ApplyJobType(typeLetter);
    if (m_use == Use::ChangeCustomer)
        ApplyChangeCustomerForm();
}

void TFormAkceCp::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);

    nxhpOdber = headerPanel(u"ODBĚRATEL KOPÍROVANÉ AKCE"_s, this);
    layout->addWidget(nxhpOdber);
    m_customers = new ClientDataSet(this);
    // The field definitions have to be in place before CreateDataSet builds the empty table from
    // them.
    m_customers->setFieldDefs({
        { KeyField, FieldType::Integer, 0 },
        { FirmField, FieldType::Text, 30 },
        { FirmNoteField, FieldType::Text, 30 },
    });
    m_customers->CreateDataSet();
    nxdbgOdber = new DataGrid(this);
    nxdbgOdber->setObjectName(u"nxdbgOdber"_s);
    nxdbgOdber->setRowSelect(true);
    nxdbgOdber->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxdbgOdber->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = FirmField,
        .caption = TranslateUiText(u"Firma"_s),
        .width = 200 });
    nxdbgOdber->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = FirmNoteField,
        .caption = TranslateUiText(u"Firma - poznámka"_s),
        .width = 170 });
    // The customer number is kept as a hidden column; SelectedCustomer() reads it from the table,
    // not from the grid.
    nxdbgOdber->addColumn(
        { .kind = DataGridColumn::Kind::Number, .fieldName = KeyField, .caption = u"č."_s, .visible = false });
    nxdbgOdber->setDataSet(m_customers);
    layout->addWidget(nxdbgOdber, 1);
    pPozPoc = new PositionLabel(this);
    pPozPoc->setObjectName(u"pPozPoc"_s);
    pPozPoc->setDataSet(m_customers);
    layout->addWidget(pPozPoc, 0, Qt::AlignRight);

    pUpresneni = new QGroupBox(TranslateUiText(u"UPŘESNĚNÍ"_s), this);
    pUpresneni->setObjectName(u"pUpresneni"_s);
    auto *details = new QVBoxLayout(pUpresneni);
    cbZavadySeznam = new QCheckBox(TranslateUiText(u"kopírovat seznam závad"_s), pUpresneni);
    cbZavadySeznam->setObjectName(u"cbZavadySeznam"_s);
    cbZavadySeznam->setChecked(true);
    cbZavadyCB = new QCheckBox(TranslateUiText(u"kopírovat zaškrtnutí závad"_s), pUpresneni);
    cbZavadyCB->setObjectName(u"cbZavadyCB"_s);
    cbZavadyCB->setChecked(true);
    cbZavadyCB->setToolTip(TranslateUiText(
        u"jde o zaškrtnutí závad např. u rozvaděčů, ze kterých lze pak pomocí tlačítka Magic vytvořit seznam závad"_s));
    details->addWidget(cbZavadySeznam);
    details->addWidget(cbZavadyCB);
    layout->addWidget(pUpresneni);

    pUmisteni = new QGroupBox(TranslateUiText(u"UMÍSTĚNÍ KOPIE"_s), this);
    pUmisteni->setObjectName(u"pUmisteni"_s);
    auto *placement = new QVBoxLayout(pUmisteni);
    rbZa = new QRadioButton(TranslateUiText(u"hned pod kopírovanou akci"_s), pUmisteni);
    rbZa->setObjectName(u"rbZa"_s);
    rbDolu = new QRadioButton(TranslateUiText(u"nakonec - úplně dolů"_s), pUmisteni);
    rbDolu->setObjectName(u"rbDolu"_s);
    // Both buttons share one parent, so choosing one clears the other. With the end of the list
    // preset, the warning about reordering appears only after the user has picked the other place.
    rbDolu->setChecked(true);
    placement->addWidget(rbZa);
    placement->addWidget(rbDolu);
    layout->addWidget(pUmisteni);

    auto *buttons = new QHBoxLayout;
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    nxbSave = NamedButton(u"nxbSave"_s, u"Kopírovat"_s, this);
    nxbSave->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    buttons->addStretch(1);
    buttons->addWidget(nxbZpet);
    buttons->addWidget(nxbSave);
    layout->addLayout(buttons);

    connect(nxbSave, &QPushButton::clicked, this, &TFormAkceCp::nxbSaveClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormAkceCp::nxbZpetClick);
}

// Copies the rows the source shows, in their order, reading them by position so that the source's
// own cursor stays put. Controls are frozen meanwhile, which spares the grid a refresh for each
// added row.
void TFormAkceCp::FillCustomers(ClientDataSet &customers, qint64 selectedCustomer)
{
    const int key = customers.fieldIndex(KeyField);
    const int firm = customers.fieldIndex(FirmField);
    const int firmNote = customers.fieldIndex(FirmNoteField);
    m_customers->DisableControls();
    for (int position = 0; position < customers.visibleCount(); ++position) {
        const RowView row = customers.visibleRow(position);
        m_customers->Append();
        m_customers->FieldByName(KeyField).setValue(row.value(key));
        m_customers->FieldByName(FirmField).setValue(row.value(firm));
        m_customers->FieldByName(FirmNoteField).setValue(row.value(firmNote));
        m_customers->Post();
    }
    // Appending leaves the cursor on the last row added, so it must be placed again: on the wanted
    // customer, or on the first row if that customer is not in the list.
    if (!m_customers->Locate(KeyField, selectedCustomer))
        m_customers->First();
    m_customers->EnableControls();
    // The label is brought up to date once the cursor has its final place.
    pPozPoc->updateText();
}

void TFormAkceCp::ApplyJobType(const QString &typeLetter)
{
    // Only the inspection reports keep a defects list; only electro and lightning protection mark
    // defects on their pages.
    cbZavadySeznam->setEnabled(typeLetter.size() == 1 && u"EHS"_s.contains(typeLetter));
    // The length test is needed because contains() is also true for an empty string and for "EH"
    // as a whole. So "E" and "H" enable both boxes, "S" only the defects list, and other letters
    // neither. Disabling a box leaves its tick, so isChecked() alone does not tell whether the
    // option applies.
    cbZavadyCB->setEnabled(typeLetter.size() == 1 && u"EH"_s.contains(typeLetter));
}

void TFormAkceCp::ApplyChangeCustomerForm()
{
    setWindowTitle(TranslateUiText(u"Změna odběratele"_s));
    // The same button and slot serve both forms; only its look changes here.
    nxbSave->setIcon({});
    nxbSave->setText(TranslateUiText(u"Změnit odběratele"_s));
    // The list takes the room of the copy options.
    pUpresneni->hide();
    pUmisteni->hide();
}

qint64 TFormAkceCp::SelectedCustomer() const
{
    // An empty list has no current row to read; nxbSaveClick relies on the negative result to
    // refuse.
    if (m_customers->IsEmpty())
        return -1;
    return m_customers->FieldByName(KeyField).asInteger();
}

void TFormAkceCp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The opener is hidden only after the base class has handled the show event; hideEvent mirrors
    // this by bringing it back before the base class runs.
    m_hiddenOpener.hideFor(*this);
    nxdbgOdber->setFocus();
}

void TFormAkceCp::hideEvent(QHideEvent *event)
{
    m_hiddenOpener.showAgain();
    QDialog::hideEvent(event);
}

// Closes with mrOk only when a customer is selected and, for a copy placed below its source, the
// user answers Yes. With an empty list, or after No or Cancel, the dialog simply stays open with
// its settings kept.
void TFormAkceCp::nxbSaveClick()
{
    if (SelectedCustomer() < 0)
        return;
    // Placing the copy below its source reorders the following jobs, which takes time on a long list.
    if (m_use == Use::Copy && rbZa->isChecked()
        && ShowMessageBox(PlaceBelowQuestion, mkWarning, mbYes | mbNo | mbCancel) != mrYes)
        return;
    done(mrOk);
}

void TFormAkceCp::nxbZpetClick()
{
    done(mrCancel);
}

// QDialog sends Escape and the window's close button here. Ending with mrCancel gives the caller
// the same result as the back button, whichever way the user leaves.
void TFormAkceCp::reject()
{
    done(mrCancel);
}
