/*
 * Narrows the customer table while the user types and leaves the chosen customer selected when the
 * dialog is destroyed. The constructor only builds the widgets; the first show with an open table
 * installs a predicate that reads m_text, and from then on each text change refilters.
 * ShowMatchState keeps the position label, the edit's colour and the take button in step with the
 * number of rows left. Taking a customer stores its key in m_taken, and the destructor locates it
 * after clearing the filter.
 */
#include "core/FormFindOdb.h"

#include "core/Translation.h"
#include "core/WindowControls.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/PositionLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 420;
constexpr int ClientHeight = 460;
const QString KeyField = u"CisloOdberatele"_s;

} // namespace

TFormFindOdb::TFormFindOdb(ClientDataSet *customers, QWidget *parent) : QDialog(parent), m_customers(customers)
{
    setObjectName(u"FormFindOdb"_s);
    setWindowTitle(TranslateUiText(u"Hledání odběratele"_s));
    resize(ClientWidth, ClientHeight);
    CreateComponents();
}

// Does nothing unless StartFiltering has run, so a table this window did not filter keeps its
// filter. The predicate captures this window and must be removed before it goes. Clearing comes
// before Locate, so the taken customer is looked for in the unfiltered table; after a cancel
// m_taken is null and no customer is located.
TFormFindOdb::~TFormFindOdb()
{
    if (!m_customers || !m_filtering)
        return;
    m_customers->setFilter({});
    m_customers->setFiltered(false);
    if (!m_taken.isNull())
        m_customers->Locate(KeyField, m_taken);
}

void TFormFindOdb::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    eHledat = new QLineEdit(this);
    eHledat->setObjectName(u"eHledat"_s);
    eHledat->setAutoFillBackground(true);
    eHledat->installEventFilter(this);
    layout->addWidget(eHledat);

    nxdbgOdber = new DataGrid(this);
    nxdbgOdber->setObjectName(u"nxdbgOdber"_s);
    nxdbgOdber->setRowSelect(true);
    nxdbgOdber->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxdbgOdber->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = u"Firma"_s,
        .caption = TranslateUiText(u"Firma"_s),
        .width = 200 });
    nxdbgOdber->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = u"FirmaPoznamka"_s,
        .caption = TranslateUiText(u"Firma - poznámka"_s),
        .width = 170 });
    nxdbgOdber->setDataSet(m_customers);
    layout->addWidget(nxdbgOdber, 1);

    auto *buttons = new QHBoxLayout;
    pPozPoc = new PositionLabel(this);
    pPozPoc->setObjectName(u"pPozPoc"_s);
    pPozPoc->setDataSet(m_customers);
    nxbNastavit = NamedButton(u"nxbNastavit"_s, u"Nastavit"_s, this);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    buttons->addWidget(pPozPoc);
    buttons->addStretch(1);
    buttons->addWidget(nxbNastavit);
    buttons->addWidget(nxbZpet);
    layout->addLayout(buttons);

    connect(eHledat, &QLineEdit::textChanged, this, &TFormFindOdb::eHledatChange);
    connect(nxbNastavit, &QPushButton::clicked, this, &TFormFindOdb::nxbNastavitClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormFindOdb::nxbZpetClick);
    connect(nxdbgOdber, &DataGrid::cellDoubleClicked, this, &TFormFindOdb::nxbNastavitClick);
    // Sets label, colour and button for the table as it stands, before this window's filter is in
    // place.
    ShowMatchState();
}

// A hit in either field is enough: "nov" keeps a firm "Novak" whatever its note says. An empty
// text matches every row.
bool TFormFindOdb::Matches(const QString &firm, const QString &firmNote, const QString &text)
{
    return firm.contains(text, Qt::CaseInsensitive) || firmNote.contains(text, Qt::CaseInsensitive);
}

void TFormFindOdb::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    StartFiltering();
    eHledat->setFocus();
}

void TFormFindOdb::StartFiltering()
{
    // Runs on every show, so m_filtering keeps the predicate from being installed twice. With a
    // closed table the flag stays false and a later show tries again.
    if (m_filtering || !m_customers || !m_customers->active())
        return;
    m_filtering = true;
    const int firm = m_customers->fieldIndex(u"Firma"_s);
    const int firmNote = m_customers->fieldIndex(u"FirmaPoznamka"_s);
    // The predicate reads the text the window holds, so a change needs only a refilter. The text
    // is compared as it is, never turned into a filter expression.
    m_customers->setFilter([this, firm, firmNote](const RowView &row) {
        return m_text.isEmpty() || Matches(row.text(firm), row.text(firmNote), m_text);
    });
    m_customers->setFiltered(true);
    ShowMatchState();
}

void TFormFindOdb::eHledatChange()
{
    // The text is stored even before filtering has started, so the predicate uses it as soon as it
    // is installed. The refilter needs the new text in place, hence this order.
    m_text = eHledat->text();
    if (m_filtering && m_customers)
        m_customers->refilter();
    ShowMatchState();
}

// A missing or closed table counts as 0 rows, which disables the take button.
void TFormFindOdb::ShowMatchState()
{
    const int count = m_customers && m_customers->active() ? m_customers->RecordCount() : 0;
    pPozPoc->updateText();
    ShowSearchMatchColour(*eHledat, count);
    nxbNastavit->setEnabled(count > 0);
}

// Keys that HandleSearchEditKey accepts do not reach the edit; the handler gets the table and the
// take action to work with.
bool TFormFindOdb::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eHledat && event->type() == QEvent::KeyPress && m_customers && m_customers->active()
        && HandleSearchEditKey(*static_cast<QKeyEvent *>(event), *m_customers, [this] { nxbNastavitClick(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormFindOdb::nxbNastavitClick()
{
    // The key handler and a double click in the grid bypass the button, so its state is tested
    // here as well.
    if (!nxbNastavit->isEnabled() || !m_customers || m_customers->IsEmpty())
        return;
    // Only the key is kept, because the row's position may change when the destructor clears the
    // filter.
    m_taken = m_customers->FieldByName(KeyField).value();
    done(mrOk);
}

void TFormFindOdb::nxbZpetClick()
{
    done(mrCancel);
}

// Makes Escape and closing the window end with mrCancel, the same result as nxbZpet.
void TFormFindOdb::reject()
{
    done(mrCancel);
}
