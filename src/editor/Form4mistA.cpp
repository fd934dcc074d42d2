#include "editor/Form4mistA.h"

#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "editor/Form4mistB.h"
#include "editor/PresetTables.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm4mistA *Form4mistA = nullptr;

namespace {

const QString TablesCaption = u"Předvolby - Tabulky"_s;
const QString AppliancesCaption = u"Předvolby"_s;
enum TableColumn { ColZkratka, ColNazev, ColCopy, ColPocet };

} // namespace

TForm4mistA::TForm4mistA(ClientDataSet *tables, ClientDataSet *presets, ClientDataSet *appliances, QWidget *parent)
    : QDialog(parent), m_tables(tables), m_presets(presets)
{
    Form4mistA = this;
    setObjectName(u"Form4mistA"_s);
    setWindowTitle(TablesCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    views = new QStackedWidget(this);
    layout->addWidget(views);

    m_tablesView = new QWidget(views);
    auto *tablesLayout = new QVBoxLayout(m_tablesView);
    tablesLayout->setContentsMargins(0, 0, 0, 0);
    using Kind = DataGridColumn::Kind;
    nxdbMist1 = new DataGrid(m_tablesView);
    nxdbMist1->setObjectName(u"nxdbMist1"_s);
    nxdbMist1->addColumn({ .fieldName = u"Zkratka"_s, .caption = u"Zkr."_s, .width = 32 });
    nxdbMist1->addColumn({ .fieldName = u"NazevProstoru"_s, .caption = u"Tabulka"_s, .width = 220 });
    nxdbMist1->addColumn({ .kind = Kind::CopyIcon, .fieldName = u"TlacitkoCopy"_s, .width = 20, .visible = false });
    nxdbMist1->addColumn({ .kind = Kind::Virtual, .caption = u"poč."_s, .width = 40 });
    nxdbMist1->setRowSelect(true);
    nxdbMist1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxdbMist1->setDataSet(tables);
    nxdbMist1->customDrawCell
        = [this](QPainter &painter, const QStyleOptionViewItem &option, int row, int column, bool &handled) {
              if (column != ColPocet)
                  return;
              painter.setPen(QColor(128, 128, 128));
              painter.drawText(option.rect.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, countText(row));
              handled = true;
          };
    tablesLayout->addWidget(nxdbMist1);
    connect(nxdbMist1, &DataGrid::cellDoubleClicked, this, [this] { nxbZobrazit->click(); });

    auto *buttons = new QHBoxLayout;
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět [Esc]"_s, m_tablesView);
    nxbNastaveni = NamedButton(u"nxbNastaveni"_s, u"nastavení"_s, m_tablesView);
    nxbZobrazit = NamedButton(u"nxbZobrazit"_s, u"Zobrazit [Enter] >"_s, m_tablesView);
    QFont bold = nxbZobrazit->font();
    bold.setBold(true);
    nxbZobrazit->setFont(bold);
    buttons->addWidget(nxbZpet);
    buttons->addWidget(nxbNastaveni);
    buttons->addStretch();
    buttons->addWidget(nxbZobrazit);
    tablesLayout->addLayout(buttons);
    views->addWidget(m_tablesView);
    connect(nxbZpet, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(nxbNastaveni, &QPushButton::clicked, this, [this] { done(mrRetry); });
    connect(nxbZobrazit, &QPushButton::clicked, this, &TForm4mistA::nxbZobrazitClick);

    appliancePicker = new TForm4mistB(presets, appliances, views);
    views->addWidget(appliancePicker);
    connect(appliancePicker, &TForm4mistB::closed, this, &TForm4mistA::appliancePickerClosed);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TForm4mistA::Timer1Timer);
    connect(tables, &ClientDataSet::afterScroll, this, &TForm4mistA::updateShowButton);

    // The window sees the keys of its controls first.
    qApp->installEventFilter(this);
}

TForm4mistA::~TForm4mistA()
{
    qApp->removeEventFilter(this);
    if (Form4mistA == this)
        Form4mistA = nullptr;
}

QString TForm4mistA::countText(int row) const
{
    if (row < 0 || row >= m_tables->visibleCount())
        return {};
    const qint64 key = m_tables->visibleRow(row).integer(u"CisloMist"_s);
    return QString::number(m_counts.value(key, 0));
}

bool TForm4mistA::showsAppliances() const
{
    return views->currentWidget() == appliancePicker;
}

void TForm4mistA::showView(QWidget *view)
{
    // Only the view shown counts for the window's size.
    for (int i = 0; i < views->count(); ++i)
        views->widget(i)->setSizePolicy(
            views->widget(i) == view ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
    views->setCurrentWidget(view);
    setWindowTitle(view == appliancePicker ? AppliancesCaption : TablesCaption);
    adjustSize();
    CenterForm(*this, parentWidget());
}

void TForm4mistA::PrepareTablePicker()
{
    m_counts = PresetApplianceCounts(*m_presets);
    const int rowHeight = nxdbMist1->verticalHeader()->defaultSectionSize();
    const int headerHeight = nxdbMist1->horizontalHeader()->sizeHint().height();
    const int rowsHeight = PickerGridHeight(m_tables->RecordCount(), rowHeight, headerHeight);
    int height = rowsHeight;
    // A long list scrolls rather than leave the screen.
    if (const QScreen *screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen())
        height = std::min(height, std::max(screen->availableGeometry().height() - 160, 100));
    nxdbMist1->setFixedHeight(height);
    // As wide as the columns, and the scroll bar of a long list beside them.
    const int scrollBar
        = height < rowsHeight ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, nxdbMist1) : 0;
    nxdbMist1->setMinimumWidth(nxdbMist1->horizontalHeader()->length() + 2 * nxdbMist1->frameWidth() + scrollBar);
    m_tables->First();
    nxdbMist1->scrollToTop();
    showView(m_tablesView);
}

void TForm4mistA::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TForm4mistA::FormActivate()
{
    if (m_tables->IsEmpty()) {
        nxbZobrazit->setEnabled(false);
        nxbNastaveni->setFocus();
        return;
    }
    nxbZobrazit->setEnabled(true);
    nxdbMist1->setFocus();
    updateShowButton();
}

void TForm4mistA::updateShowButton()
{
    if (!m_tables->IsEmpty() && m_tables->currentPosition() >= 0)
        nxbZobrazit->setEnabled(countText(m_tables->currentPosition()) != u"0"_s);
}

void TForm4mistA::Timer1Timer()
{
    if (m_tables->RecordCount() == 1 && !showsAppliances())
        nxbZobrazit->click();
}

void TForm4mistA::nxbZobrazitClick()
{
    if (m_tables->IsEmpty() || !nxbZobrazit->isEnabled())
        return;
    appliancePicker->PrepareAppliancePicker();
    showView(appliancePicker);
    appliancePicker->FormActivate();
}

void TForm4mistA::appliancePickerClosed(int result)
{
    if (result == mrCancel && m_tables->RecordCount() != 1) {
        showView(m_tablesView);
        FormActivate();
        return;
    }
    done(result == mrCancel ? mrOk : result);
}

void TForm4mistA::reject()
{
    if (showsAppliances())
        appliancePicker->nxbZpet->click();
    else
        nxbZpet->click();
}

bool TForm4mistA::tablesKeyDown(const QKeyEvent *key)
{
    if (IsEnterKey(*key)) {
        nxbZobrazit->click();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        nxbZpet->click();
        return true;
    }
    if (const QString letter = ShortcutLetter(*key); !letter.isEmpty()) {
        const int row = RowOfShortcut(*m_tables, letter);
        if (row >= 0) {
            m_tables->setRecNo(row + 1);
            nxbZobrazit->click();
        }
        return true;
    }
    return false;
}

bool TForm4mistA::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isVisible() && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (showsAppliances() ? appliancePicker->FormKeyDown(key) : tablesKeyDown(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
