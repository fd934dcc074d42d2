/*
 * Edits the current row of a customer table in a grouped property list bound directly to the data
 * set. One static table of groups and items drives both the building of the list and the lookup of
 * an item by caption. The save button and reject() both run the company name check before they
 * close the dialog, and they differ only in the result code.
 */
#include "core/FormEodb.h"

#include "core/Translation.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/PropertyList.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 380;
constexpr int ClientHeight = 480;

struct ItemDef
{
    QString field;
    QString caption;
};

struct GroupDef
{
    QString caption;
    QList<ItemDef> items;
};

const QList<GroupDef> &customerGroups()
{
    static const QList<GroupDef> groups = {
        { u"Základní údaje"_s, { { u"Firma"_s, u"Název firmy"_s }, { u"FirmaPoznamka"_s, u"Poznámka"_s } } },
        { u"Adresa"_s, { { u"Ulice"_s, u"Ulice"_s }, { u"Mesto"_s, u"Město"_s }, { u"PSC"_s, u"PSČ"_s } } },
        { u"Kontakty"_s,
            { { u"Jmeno"_s, u"Jméno"_s }, { u"TelPevny"_s, u"Telefon - pevný"_s },
                { u"TelMobil"_s, u"Telefon - mobil"_s }, { u"Fax"_s, u"Fax"_s }, { u"EMail"_s, u"E-Mail"_s } } },
        { u"Další údaje"_s,
            { { u"ICO"_s, u"IČO"_s }, { u"DIC"_s, u"DIČ"_s }, { u"Banka"_s, u"Banka"_s },
                { u"cUctu"_s, u"Číslo účtu"_s } } },
        { u"Ostatní"_s, { { u"Poznamka"_s, u"Poznámka"_s } } },
    };
    return groups;
}

// Must equal a field name in customerGroups(), because the failed check selects the list item by
// it.
const QString CompanyField = u"Firma"_s;

} // namespace

TFormEodb::TFormEodb(ClientDataSet *customers, QWidget *parent) : QDialog(parent), m_customers(customers)
{
    setObjectName(u"FormEodb"_s);
    setWindowTitle(TranslateUiText(u"Odběratel"_s));
    resize(ClientWidth, ClientHeight);
    CreateComponents();
}

void TFormEodb::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    ndbiOdber = new PropertyList(this);
    ndbiOdber->setObjectName(u"ndbiOdber"_s);
    // Enter goes on to the next field, as in the program's other forms.
    ndbiOdber->setEnterMovesOn(true);
    // The items first, so that binding shows the current customer in all of them at once.
    for (const GroupDef &group : customerGroups()) {
        QTreeWidgetItem *groupItem = ndbiOdber->addGroup(TranslateUiText(group.caption));
        for (const ItemDef &item : group.items)
            ndbiOdber->addItem(groupItem, item.field, TranslateUiText(item.caption));
    }
    ndbiOdber->setDataSet(m_customers);
    layout->addWidget(ndbiOdber, 1);

    // "&&" shows one ampersand and makes no shortcut.
    nxbSave = new QPushButton(TranslateUiText(u"U l o ž i t   &&   z p ě t"_s), this);
    nxbSave->setObjectName(u"nxbSave"_s);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press this one while
    // the user moves through the fields.
    nxbSave->setAutoDefault(false);
    layout->addWidget(nxbSave);
    connect(nxbSave, &QPushButton::clicked, this, &TFormEodb::nxbSaveClick);
}

// Accepts the caption as written in customerGroups() or its translation. Groups are searched in
// order, so "Poznámka" selects FirmaPoznamka and not Poznamka of the last group. An unknown
// caption leaves the selection alone.
void TFormEodb::selectItem(const QString &caption)
{
    for (const GroupDef &group : customerGroups())
        for (const ItemDef &item : group.items)
            if (item.caption == caption || TranslateUiText(item.caption) == caption) {
                ndbiOdber->selectItem(item.field);
                return;
            }
}

// Also true when the data set is gone, closed or empty: with no customer to check, the dialog must
// still be able to close.
bool TFormEodb::CompanyNameFilled()
{
    // A name of blanks alone would list the customer as an empty line.
    if (!m_customers || !m_customers->active() || m_customers->IsEmpty()
        || !m_customers->FieldByName(CompanyField).asString().trimmed().isEmpty())
        return true;
    ndbiOdber->selectItem(CompanyField);
    ShowMessageBox(u"Název firmy musí být vyplněný."_s, mkWarning, mbOK);
    ndbiOdber->setFocus();
    ndbiOdber->editSelectedItem();
    return false;
}

void TFormEodb::nxbSaveClick()
{
    if (CompanyNameFilled())
        done(mrOk);
}

// mrCancel undoes nothing, as no edit is rolled back here. When the check fails the dialog stays
// visible, and QDialog then ignores the close event.
void TFormEodb::reject()
{
    if (CompanyNameFilled())
        done(mrCancel);
}
