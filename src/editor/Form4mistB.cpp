#include "editor/Form4mistB.h"

#include "core/WindowControls.h"
#include "editor/PresetTables.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm4mistB *Form4mistB = nullptr;

TForm4mistB::TForm4mistB(ClientDataSet *presets, ClientDataSet *appliances, QWidget *parent)
    : QWidget(parent), m_presets(presets), m_appliances(appliances)
{
    Form4mistB = this;
    setObjectName(u"Form4mistB"_s);
    using Kind = DataGridColumn::Kind;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    nxdbMist2 = new DataGrid(this);
    nxdbMist2->setObjectName(u"nxdbMist2"_s);
    nxdbMist2->addColumn({ .fieldName = u"Zkratka"_s, .caption = u"Zkr."_s, .width = 32 });
    nxdbMist2->addColumn({ .fieldName = u"PocetSpotrebicu"_s, .caption = u"Poč."_s, .width = 36, .visible = false });
    nxdbMist2->addColumn({ .fieldName = u"PopisSpotrebice"_s, .caption = u"Popis spotřebiče"_s, .width = 150 });
    nxdbMist2->addColumn({ .fieldName = u"IP"_s, .caption = u"IP"_s, .width = 28 });
    nxdbMist2->addColumn({ .kind = Kind::Number, .fieldName = u"Nx"_s, .caption = u"Nx"_s, .width = 30 });
    nxdbMist2->addColumn(
        { .kind = Kind::Number, .fieldName = u"P"_s, .caption = u"P [W]"_s, .width = 66, .mask = u"## ### ###"_s });
    nxdbMist2->addColumn({ .fieldName = u"Kategorie"_s, .caption = u"Kategorie"_s, .width = 72 });
    nxdbMist2->addColumn(
        { .kind = Kind::Number, .fieldName = u"OchNDN"_s, .caption = u"Měření"_s, .width = 58, .mask = u"0.00"_s });
    nxdbMist2->addColumn({ .fieldName = u"Poznamka"_s, .caption = u"Další měření"_s, .width = 84 });
    nxdbMist2->addColumn({ .kind = Kind::Check,
        .fieldName = u"Zavada"_s,
        .caption = u"Z"_s,
        .width = 22,
        .visible = false,
        .checkedValue = 1,
        .uncheckedValue = 0 });
    nxdbMist2->addColumn({ .kind = Kind::CopyIcon, .fieldName = u"TlacitkoCopy"_s, .width = 20, .visible = false });
    nxdbMist2->setRowSelect(true);
    nxdbMist2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxdbMist2->setDataSet(presets);
    // The picker is as wide as its columns: a scroll bar under its rows would cover them.
    nxdbMist2->setMinimumWidth(nxdbMist2->horizontalHeader()->length() + 2 * nxdbMist2->frameWidth());
    layout->addWidget(nxdbMist2);
    connect(nxdbMist2, &DataGrid::cellDoubleClicked, this, [this] { nxbVlozit->click(); });

    auto *buttons = new QHBoxLayout;
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět  [Esc]"_s, this);
    nxbNastaveni = NamedButton(u"nxbNastaveni"_s, u"nastavení"_s, this);
    nxbVlozit = NamedButton(u"nxbVlozit"_s, u"Vložit  [Enter]"_s, this);
    QFont bold = nxbVlozit->font();
    bold.setBold(true);
    nxbVlozit->setFont(bold);
    buttons->addWidget(nxbZpet);
    buttons->addWidget(nxbNastaveni);
    buttons->addStretch();
    buttons->addWidget(nxbVlozit);
    layout->addLayout(buttons);
    connect(nxbZpet, &QPushButton::clicked, this, [this] { emit closed(mrCancel); });
    connect(nxbNastaveni, &QPushButton::clicked, this, [this] { emit closed(mrRetry); });
    connect(nxbVlozit, &QPushButton::clicked, this, &TForm4mistB::nxbVlozitClick);
}

TForm4mistB::~TForm4mistB()
{
    if (Form4mistB == this)
        Form4mistB = nullptr;
}

void TForm4mistB::PrepareAppliancePicker()
{
    const int rowHeight = nxdbMist2->verticalHeader()->defaultSectionSize();
    const int headerHeight = nxdbMist2->horizontalHeader()->sizeHint().height();
    nxdbMist2->setFixedHeight(PickerGridHeight(m_presets->RecordCount(), rowHeight, headerHeight));
    m_presets->First();
    nxdbMist2->scrollToTop();
}

void TForm4mistB::FormActivate()
{
    const bool any = !m_presets->IsEmpty();
    nxbVlozit->setEnabled(any);
    if (any)
        nxdbMist2->setFocus();
    else
        nxbNastaveni->setFocus();
}

void TForm4mistB::nxbVlozitClick()
{
    if (m_presets->IsEmpty())
        return;
    try {
        CopyPresetAppliance(*m_presets, *m_appliances);
    } catch (const TessoraError &error) {
        ShowMessageBox(error.message(), mkError, mbOK);
        return;
    }
    emit closed(mrOk);
}

bool TForm4mistB::FormKeyDown(const QKeyEvent *key)
{
    if (IsEnterKey(*key)) {
        nxbVlozit->click();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        nxbZpet->click();
        return true;
    }
    if (const QString letter = ShortcutLetter(*key); !letter.isEmpty()) {
        const int row = RowOfShortcut(*m_presets, letter);
        if (row >= 0) {
            m_presets->setRecNo(row + 1);
            nxbVlozit->click();
        }
        return true;
    }
    return false;
}
