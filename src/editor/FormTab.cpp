#include "editor/FormTab.h"

#include "core/EditColor.h"
#include "core/FormInput.h"
#include "core/PageTextFiles.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "editor/Form1txt.h"
#include "platform/ClickToEdit.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormTab *FormTab = nullptr;

namespace {

constexpr int NewRows = 12;
constexpr int HeadingRows = 2;
constexpr int TextWidth = 120;
constexpr int NumberWidth = 70;
constexpr int RowHeight = 20;
// Light blue behind the two heading rows.
constexpr int HeadingColor = 16762566;

// What a column keeps beside its cells, on its header item.
enum ColumnRole : int {
    TagRole = Qt::UserRole,
    AlignmentRole,
    TextAfterRole,
};

Qt::Alignment displayAlignment(const QString &stored)
{
    if (stored == TableAlignment::Center)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (stored == TableAlignment::Right)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QString withoutBlanks(QString text)
{
    return text.remove(u' ');
}

bool rowHasText(const QTableWidget &grid, int row)
{
    for (int c = 0; c < grid.columnCount(); ++c) {
        const QTableWidgetItem *item = grid.item(row, c);
        if (item && !item->text().isEmpty())
            return true;
    }
    return false;
}

} // namespace

// Draws the heading rows light blue and every cell with its column's alignment, and hands Enter
// in a cell editor to the window.
class TableCellDelegate : public QStyledItemDelegate
{
public:
    explicit TableCellDelegate(TFormTab &form) : QStyledItemDelegate(form.nxg), m_form(form) { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) {
            editor->installEventFilter(&m_form);
            m_form.m_cellEditor = editor;
        }
        return editor;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = displayAlignment(m_form.columnAlignment(index.column()));
        if (index.row() < HeadingRows)
            option->backgroundBrush = FromWindowsColor(HeadingColor);
    }

private:
    TFormTab &m_form;
};

// ---- Creation -----------------------------------------------------------------------------------

TFormTab::TFormTab(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormTab"_s);
    setWindowTitle(u"xw Tessora - Tabulka"_s);
    // Fixed client area: the window cannot be sized or maximised.
    setFixedSize(792, 566);
    buildWindow();
    newTableLayout();
    FormTab = this;
}

TFormTab::~TFormTab()
{
    if (FormTab == this)
        FormTab = nullptr;
}

void TFormTab::buildWindow()
{
    eNazev = new QLineEdit(this);
    eNazev->setObjectName(u"eNazev"_s);
    eNazev->setGeometry(8, 8, 400, 22);
    auto *lNazev = new QLabel(u"< název tabulky <"_s, this);
    lNazev->setGeometry(414, 10, 200, 18);
    UseEditColorWhileFocused(*eNazev);
    eNazev->installEventFilter(this);
    connect(eNazev, &QLineEdit::textEdited, this, &TFormTab::setModified);

    lTip = new QLabel(u"Tip: Pro změnu vlastností sloupce klikněte pravým tlačítkem myši na záhlaví"_s, this);
    lTip->setObjectName(u"lTip"_s);
    lTip->setWordWrap(true);
    // Two lines between the name and the grid, over the grid's right part.
    lTip->setGeometry(348, 34, 300, 34);

    nxg = new QTableWidget(this);
    nxg->setObjectName(u"nxg"_s);
    nxg->setGeometry(8, 70, 640, 430);
    nxg->setItemDelegate(new TableCellDelegate(*this));
    nxg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    OpenEditorAtOnceOnClick(*nxg);
    nxg->setSelectionMode(QAbstractItemView::SingleSelection);
    nxg->verticalHeader()->setDefaultSectionSize(RowHeight);
    // Row numbers of up to three digits whole, however many rows the table has for now.
    nxg->verticalHeader()->setMinimumWidth(nxg->verticalHeader()->fontMetrics().horizontalAdvance(u"000"_s) + 8);
    nxg->verticalHeader()->setSectionsMovable(true);
    nxg->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    nxg->setContextMenuPolicy(Qt::CustomContextMenu);
    nxg->installEventFilter(this);
    connect(nxg, &QTableWidget::itemChanged, this, &TFormTab::nxgItemChanged);
    connect(nxg->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_formatting)
            setModified();
        updateTip();
    });
    connect(nxg->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int column = nxg->horizontalHeader()->logicalIndexAt(pos);
        if (column < 0)
            return;
        PrepareColumnMenu(column);
        pmSloupec->popup(nxg->horizontalHeader()->mapToGlobal(pos));
    });
    connect(nxg, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (PrepareRowMenu(nxg->rowAt(pos.y())))
            pmRadek->popup(nxg->viewport()->mapToGlobal(pos));
    });
    // A dragged row is moved in the grid itself, so display and storage order stay one.
    connect(nxg->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        QHeaderView *header = nxg->verticalHeader();
        const QSignalBlocker blocker(header);
        header->moveSection(to, from);
        if (from >= HeadingRows && to >= HeadingRows)
            moveRow(from, to);
    });

    ePozn = new QLineEdit(this);
    ePozn->setObjectName(u"ePozn"_s);
    ePozn->setGeometry(8, 508, 400, 22);
    auto *lPozn = new QLabel(u"< poznámka dole <"_s, this);
    lPozn->setGeometry(414, 510, 200, 18);
    UseEditColorWhileFocused(*ePozn);
    connect(ePozn, &QLineEdit::textEdited, this, &TFormTab::setModified);

    buildSideColumn();
    buildColumnMenu();
    buildRowMenu();
}

void TFormTab::buildSideColumn()
{
    lZahlavi1 = new QLabel(u"< 1. řádek záhlaví"_s, this);
    lZahlavi1->setGeometry(652, 70 + nxg->horizontalHeader()->sizeHint().height(), 136, RowHeight);
    lZahlavi2 = new QLabel(u"<  2.  řádek záhlaví"_s, this);
    lZahlavi2->setGeometry(652, lZahlavi1->y() + RowHeight, 136, RowHeight);

    auto *columns = new QGroupBox(u"PŘIDAT SLOUPEC"_s, this);
    columns->setGeometry(656, 130, 128, 140);
    auto *columnLayout = new QVBoxLayout(columns);
    const std::pair<QPushButton **, std::pair<QString, int>> columnButtons[] = {
        { &nxbSloupecText, { u"textový"_s, TableColumnFormat::Text } },
        { &nxbSloupec0, { u"čísla (0)"_s, 0 } },
        { &nxbSloupec1, { u"čísla (0,0)"_s, 1 } },
        { &nxbSloupec2, { u"čísla (0,00)"_s, 2 } },
    };
    for (const auto &[button, caption] : columnButtons) {
        const int tag = caption.second;
        *button = NamedButton(u"nxbSloupec%1"_s.arg(tag == TableColumnFormat::Text ? u"Text"_s : QString::number(tag)),
            caption.first, columns);
        columnLayout->addWidget(*button);
        connect(*button, &QPushButton::clicked, this, [this, tag] { nxbPridatSloupecClick(tag); });
    }

    auto *rows = new QGroupBox(u"PŘIDAT ŘÁDKY"_s, this);
    rows->setGeometry(656, 276, 128, 80);
    auto *rowLayout = new QVBoxLayout(rows);
    nxbRadky1 = NamedButton(u"nxbRadky1"_s, u"přidat 1 řádek"_s, rows);
    nxbRadky10 = NamedButton(u"nxbRadky10"_s, u"přidat 10 řádků"_s, rows);
    for (QPushButton *button : { nxbRadky1, nxbRadky10 }) {
        rowLayout->addWidget(button);
        const int count = button == nxbRadky1 ? 1 : 10;
        connect(button, &QPushButton::clicked, this, [this, count] { nxbPridatRadkyClick(count); });
    }

    auto *cursor = new QGroupBox(u"posun kurzoru"_s, this);
    cursor->setGeometry(656, 360, 128, 72);
    auto *cursorLayout = new QVBoxLayout(cursor);
    // Narrow margins: both choices whole in the narrow column.
    cursorLayout->setContentsMargins(3, 2, 2, 2);
    cursorLayout->setSpacing(2);
    rbEnterVpravo = new QRadioButton(u"enter = vpravo"_s, cursor);
    rbEnterVpravo->setObjectName(u"rbEnterVpravo"_s);
    rbEnterDolu = new QRadioButton(u"enter = dolů"_s, cursor);
    rbEnterDolu->setObjectName(u"rbEnterDolu"_s);
    cursorLayout->addWidget(rbEnterVpravo);
    cursorLayout->addWidget(rbEnterDolu);
    rbEnterVpravo->setChecked(true);
    connect(rbEnterVpravo, &QRadioButton::toggled, this, &TFormTab::setModified);

    // Kept in the file, not offered.
    cbSvisleCary = new QCheckBox(this);
    cbRoztah = new QCheckBox(this);
    cbNedelit = new QCheckBox(this);
    for (QCheckBox *box : { cbSvisleCary, cbRoztah, cbNedelit }) {
        box->hide();
        connect(box, &QCheckBox::toggled, this, &TFormTab::setModified);
    }

    nxbUlozit = NamedButton(u"nxbUlozit"_s, u"U L O Ž I T"_s, this);
    nxbUlozit->setGeometry(656, 436, 128, 32);
    connect(nxbUlozit, &QPushButton::clicked, this, [this] {
        if (SaveTableFile())
            done(mrOk);
    });
    nxbZpet = NamedButton(u"nxbZpet"_s, u"zpět bez uložení"_s, this);
    nxbZpet->setGeometry(656, 472, 128, 26);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormTab::closeWithoutButton);
    nxbZpet2 = NamedButton(u"nxbZpet2"_s, u"zpět bez uložení"_s, this);
    nxbZpet2->setGeometry(656, 532, 128, 26);
    connect(nxbZpet2, &QPushButton::clicked, this, [this] {
        m_closing = true;
        done(mrNo);
    });
}

QAction *TFormTab::menuAction(QMenu *menu, const QString &name, const QString &caption, void (TFormTab::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TFormTab::buildColumnMenu()
{
    pmSloupec = new QMenu(this);
    pmSloupec->setObjectName(u"pmSloupec"_s);
    pmSloupec->addAction(u"NASTAVENÍ SLOUPCE:"_s)->setEnabled(false);
    pmSloupec->addSeparator();
    menuAction(pmSloupec, u"miVlevo"_s, u"zarovnání - vlevo"_s, &TFormTab::alignLeft);
    menuAction(pmSloupec, u"miNaStred"_s, u"zarovnání - na střed"_s, &TFormTab::alignCenter);
    menuAction(pmSloupec, u"miVpravo"_s, u"zarovnání - vpravo"_s, &TFormTab::alignRight);
    pmSloupec->addSeparator();
    menuAction(pmSloupec, u"miFormatText"_s, u"formát - textový sloupec"_s, &TFormTab::formatText);
    menuAction(pmSloupec, u"miFormat0"_s, u"formát - čísla (0)"_s, &TFormTab::format0);
    menuAction(pmSloupec, u"miFormat1"_s, u"formát - čísla (0,0)"_s, &TFormTab::format1);
    menuAction(pmSloupec, u"miFormat2"_s, u"formát - čísla (0,00)"_s, &TFormTab::format2);
    pmSloupec->addSeparator();
    miPresunDoleva = menuAction(pmSloupec, u"miDoleva"_s, u"přesunout - doleva"_s, &TFormTab::moveLeft);
    miPresunDoprava = menuAction(pmSloupec, u"miDoprava"_s, u"přesunout - doprava"_s, &TFormTab::moveRight);
    pmSloupec->addSeparator();
    menuAction(pmSloupec, u"miSmazatObsah"_s, u"smazat obsah sloupce"_s, &TFormTab::clearColumn);
    menuAction(pmSloupec, u"miOdstranit"_s, u"odstranit sloupec"_s, &TFormTab::deleteColumn);
    pmSloupec->addSeparator();
    menuAction(pmSloupec, u"miTextZa"_s, u"text za hodnotou"_s, &TFormTab::editTextAfter);
    menuAction(pmSloupec, u"miPoradi"_s, u"vložit 1,2,3 atd."_s, &TFormTab::numberRows);
    menuAction(pmSloupec, u"miPoradiTecka"_s, u"vložit 1., 2., 3. atd."_s, &TFormTab::numberRowsWithDot);
}

void TFormTab::buildRowMenu()
{
    pmRadek = new QMenu(this);
    pmRadek->setObjectName(u"pmRadek"_s);
    menuAction(pmRadek, u"miVlozit1"_s, u"vložit řádek"_s, &TFormTab::insertRow1);
    menuAction(pmRadek, u"miVlozit3"_s, u"vložit 3 řádky"_s, &TFormTab::insertRow3);
    menuAction(pmRadek, u"miVlozit10"_s, u"vložit 10 řádků"_s, &TFormTab::insertRow10);
    pmRadek->addSeparator();
    menuAction(pmRadek, u"miSmazatRadek"_s, u"smazat řádek"_s, &TFormTab::deleteRow);
}

void TFormTab::newTableLayout()
{
    const QSignalBlocker blocker(nxg);
    nxg->setColumnCount(0);
    nxg->setRowCount(NewRows);
    addColumn(TableColumnFormat::Text);
    addColumn(1);
    m_modified = false;
    updateTip();
}

// ---- Columns ------------------------------------------------------------------------------------

int TFormTab::columnTag(int column) const
{
    const QTableWidgetItem *header = nxg->horizontalHeaderItem(column);
    return header ? header->data(TagRole).toInt() : TableColumnFormat::Text;
}

QString TFormTab::columnAlignment(int column) const
{
    const QTableWidgetItem *header = nxg->horizontalHeaderItem(column);
    return header ? header->data(AlignmentRole).toString() : TableAlignment::Left;
}

QString TFormTab::columnTextAfter(int column) const
{
    const QTableWidgetItem *header = nxg->horizontalHeaderItem(column);
    return header ? header->data(TextAfterRole).toString() : QString();
}

QString TFormTab::cellText(int row, int column) const
{
    const QTableWidgetItem *item = nxg->item(row, column);
    return item ? item->text() : QString();
}

void TFormTab::setCellText(int row, int column, const QString &text)
{
    const bool wasFormatting = std::exchange(m_formatting, true);
    if (QTableWidgetItem *item = nxg->item(row, column))
        item->setText(text);
    else if (!text.isEmpty())
        nxg->setItem(row, column, new QTableWidgetItem(text));
    m_formatting = wasFormatting;
}

void TFormTab::setColumn(int column, const EmbeddedTableColumn &data)
{
    auto *header = new QTableWidgetItem(data.header);
    header->setTextAlignment(Qt::AlignCenter);
    header->setData(TagRole, data.tag);
    header->setData(AlignmentRole, data.alignment);
    header->setData(TextAfterRole, data.textAfter);
    const bool wasFormatting = std::exchange(m_formatting, true);
    nxg->setHorizontalHeaderItem(column, header);
    nxg->setColumnWidth(column, data.width);
    for (int row = 0; row < nxg->rowCount(); ++row)
        setCellText(row, column, row < data.rows.size() ? data.rows.at(row) : QString());
    m_formatting = wasFormatting;
}

void TFormTab::addColumn(int tag)
{
    EmbeddedTableColumn column;
    column.tag = tag;
    column.header = TableColumnHeader(tag);
    column.width = tag == TableColumnFormat::Text ? TextWidth : NumberWidth;
    column.alignment = tag == TableColumnFormat::Text ? TableAlignment::Left : TableAlignment::Right;
    const int index = nxg->columnCount();
    nxg->insertColumn(index);
    setColumn(index, column);
}

void TFormTab::nxbPridatSloupecClick(int tag)
{
    addColumn(tag);
    setModified();
    updateTip();
}

void TFormTab::updateTip()
{
    int right = nxg->x() + nxg->verticalHeader()->width() + nxg->frameWidth();
    for (int c = 0; c < nxg->columnCount(); ++c)
        right += nxg->columnWidth(c);
    lTip->setVisible(right < lTip->x());
}

void TFormTab::fitColumnToText(int column, const QString &text)
{
    const int wanted = nxg->fontMetrics().horizontalAdvance(text) + 5;
    if (nxg->columnWidth(column) < wanted)
        nxg->setColumnWidth(column, wanted);
}

void TFormTab::nxgItemChanged(QTableWidgetItem *item)
{
    if (m_formatting)
        return;
    setModified();
    const int tag = columnTag(item->column());
    if (tag != TableColumnFormat::Text) {
        if (const std::optional<QString> number = FormatTableNumber(item->text(), tag))
            setCellText(item->row(), item->column(), *number);
    }
    fitColumnToText(item->column(), item->text());
}

void TFormTab::reformatColumn(int column)
{
    const int tag = columnTag(column);
    for (int row = 0; row < nxg->rowCount(); ++row) {
        const QString text = cellText(row, column);
        if (text.isEmpty())
            continue;
        if (const std::optional<QString> number = FormatTableNumber(withoutBlanks(text), tag))
            setCellText(row, column, *number);
    }
}

void TFormTab::moveColumn(int from, int to)
{
    const bool wasFormatting = std::exchange(m_formatting, true);
    const int fromWidth = nxg->columnWidth(from);
    const int toWidth = nxg->columnWidth(to);
    QTableWidgetItem *fromHeader = nxg->takeHorizontalHeaderItem(from);
    QTableWidgetItem *toHeader = nxg->takeHorizontalHeaderItem(to);
    nxg->setHorizontalHeaderItem(from, toHeader);
    nxg->setHorizontalHeaderItem(to, fromHeader);
    for (int row = 0; row < nxg->rowCount(); ++row) {
        QTableWidgetItem *a = nxg->takeItem(row, from);
        QTableWidgetItem *b = nxg->takeItem(row, to);
        if (b)
            nxg->setItem(row, from, b);
        if (a)
            nxg->setItem(row, to, a);
    }
    nxg->setColumnWidth(from, toWidth);
    nxg->setColumnWidth(to, fromWidth);
    m_formatting = wasFormatting;
    setModified();
}

void TFormTab::PrepareColumnMenu(int column)
{
    m_menuColumn = column;
    miPresunDoleva->setEnabled(column > 0);
    miPresunDoprava->setEnabled(column >= 0 && column < nxg->columnCount() - 1);
}

void TFormTab::setColumnAlignment(const QString &alignment)
{
    if (QTableWidgetItem *header = nxg->horizontalHeaderItem(m_menuColumn)) {
        header->setData(AlignmentRole, alignment);
        nxg->viewport()->update();
        setModified();
    }
}

void TFormTab::alignLeft()
{
    setColumnAlignment(TableAlignment::Left);
}

void TFormTab::alignCenter()
{
    setColumnAlignment(TableAlignment::Center);
}

void TFormTab::alignRight()
{
    setColumnAlignment(TableAlignment::Right);
}

void TFormTab::setColumnFormat(int tag)
{
    QTableWidgetItem *header = nxg->horizontalHeaderItem(m_menuColumn);
    if (!header)
        return;
    header->setData(TagRole, tag);
    header->setText(TableColumnHeader(tag));
    if (tag != TableColumnFormat::Text)
        reformatColumn(m_menuColumn);
    setModified();
}

void TFormTab::formatText()
{
    setColumnFormat(TableColumnFormat::Text);
}

void TFormTab::format0()
{
    setColumnFormat(0);
}

void TFormTab::format1()
{
    setColumnFormat(1);
}

void TFormTab::format2()
{
    setColumnFormat(2);
}

void TFormTab::moveLeft()
{
    if (m_menuColumn > 0)
        moveColumn(m_menuColumn, m_menuColumn - 1);
}

void TFormTab::moveRight()
{
    if (m_menuColumn >= 0 && m_menuColumn < nxg->columnCount() - 1)
        moveColumn(m_menuColumn, m_menuColumn + 1);
}

void TFormTab::clearColumn()
{
    if (m_menuColumn < 0 || m_menuColumn >= nxg->columnCount())
        return;
    for (int row = HeadingRows; row < nxg->rowCount(); ++row)
        setCellText(row, m_menuColumn, QString());
    setModified();
}

void TFormTab::deleteColumn()
{
    if (m_menuColumn < 0 || m_menuColumn >= nxg->columnCount())
        return;
    if (nxg->columnCount() <= 1) {
        ShowMessageBox(u"Poslední sloupec nelze smazat."_s, mkInformation, mbOK);
        return;
    }
    nxg->removeColumn(m_menuColumn);
    setModified();
    updateTip();
}

void TFormTab::editTextAfter()
{
    QTableWidgetItem *header = nxg->horizontalHeaderItem(m_menuColumn);
    if (!header)
        return;
    setModified();
    const QString current = header->data(TextAfterRole).toString();
    QString text = current;
    while (text.startsWith(u' '))
        text.remove(0, 1);
    const QString shown = text;
    if (!InputText(u"Text za hodnotou"_s, u"Zadejte text za hodnotu (např. jednotku):"_s, text))
        return;
    if (text.isEmpty())
        header->setData(TextAfterRole, QString());
    else if (text != shown)
        header->setData(TextAfterRole, u' ' + text);
}

void TFormTab::writeOrdinals(bool dot)
{
    const int column = m_menuColumn;
    if (column < 0 || column >= nxg->columnCount())
        return;
    setModified();
    bool overwrites = false;
    for (int row = HeadingRows; row < nxg->rowCount() && !overwrites; ++row) {
        const QString text = cellText(row, column);
        overwrites = !text.isEmpty() && QString(text).remove(u'.') != QString::number(row - 1);
    }
    if (overwrites
        && ShowMessageBox(u"Pozor, údaje ve sloupci budou přepsány pořadovými čísly.\r\n\r\nPokračovat?"_s, mkWarning,
               mbYes | mbNo | mbCancel)
            != mrYes)
        return;
    QString last;
    for (int row = HeadingRows; row < nxg->rowCount(); ++row) {
        last = QString::number(row - 1) + (dot ? u"."_s : QString());
        setCellText(row, column, last);
    }
    const bool wasFormatting = std::exchange(m_formatting, true);
    nxg->setColumnWidth(column, nxg->fontMetrics().horizontalAdvance(last) + 5);
    m_formatting = wasFormatting;
    if (QTableWidgetItem *header = nxg->horizontalHeaderItem(column))
        header->setData(AlignmentRole, TableAlignment::Right);
    updateTip();
}

void TFormTab::numberRows()
{
    writeOrdinals(false);
}

void TFormTab::numberRowsWithDot()
{
    writeOrdinals(true);
}

// ---- Rows ---------------------------------------------------------------------------------------

void TFormTab::insertRows(int row, int count)
{
    const bool wasFormatting = std::exchange(m_formatting, true);
    for (int n = 0; n < count; ++n)
        nxg->insertRow(row);
    m_formatting = wasFormatting;
    setModified();
}

void TFormTab::nxbPridatRadkyClick(int count)
{
    insertRows(nxg->rowCount(), count);
}

bool TFormTab::PrepareRowMenu(int row)
{
    m_menuRow = row >= HeadingRows && row < nxg->rowCount() ? row : -1;
    return m_menuRow >= 0;
}

void TFormTab::insertRow1()
{
    if (m_menuRow >= 0)
        insertRows(m_menuRow, 1);
}

void TFormTab::insertRow3()
{
    if (m_menuRow >= 0)
        insertRows(m_menuRow, 3);
}

void TFormTab::insertRow10()
{
    if (m_menuRow >= 0)
        insertRows(m_menuRow, 10);
}

void TFormTab::deleteRow()
{
    if (m_menuRow < 0 || m_menuRow >= nxg->rowCount())
        return;
    nxg->removeRow(m_menuRow);
    m_menuRow = -1;
    setModified();
}

void TFormTab::moveRow(int from, int to)
{
    const bool wasFormatting = std::exchange(m_formatting, true);
    QList<QTableWidgetItem *> items;
    for (int c = 0; c < nxg->columnCount(); ++c)
        items.append(nxg->takeItem(from, c));
    nxg->removeRow(from);
    nxg->insertRow(to);
    for (int c = 0; c < nxg->columnCount(); ++c) {
        if (items.at(c))
            nxg->setItem(to, c, items.at(c));
    }
    m_formatting = wasFormatting;
    setModified();
}

// ---- Enter --------------------------------------------------------------------------------------

void TFormTab::nxgEnter()
{
    int row = std::max(nxg->currentRow(), 0);
    int column = std::max(nxg->currentColumn(), 0);
    const int last = nxg->columnCount() - 1;
    if (rbEnterVpravo->isChecked()) {
        if (column < last) {
            nxg->setCurrentCell(row, column + 1);
            return;
        }
        column = 0;
        nxg->setCurrentCell(row, column);
        // A row whose first cell already holds its ordinal number is entered at its second cell.
        if (row < nxg->rowCount() - 1 && nxg->columnCount() >= 2
            && QString(cellText(row + 1, 0)).remove(u'.') == QString::number(row)) {
            nxg->setCurrentCell(row + 1, 1);
            return;
        }
    }
    if (row == nxg->rowCount() - 1)
        nxbRadky1->click();
    nxg->setCurrentCell(row + 1, column);
}

void TFormTab::finishCellEdit()
{
    if (QWidget *editor = m_cellEditor.data()) {
        auto *delegate = static_cast<QStyledItemDelegate *>(nxg->itemDelegate());
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_cellEditor.clear();
    }
}

bool TFormTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == eNazev) {
            nxg->setFocus();
            if (nxg->currentRow() < 0)
                nxg->setCurrentCell(0, 0);
            return true;
        }
        if (enter && (watched == nxg || watched == m_cellEditor.data())) {
            finishCellEdit();
            nxgEnter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Loading and saving -------------------------------------------------------------------------

bool TFormTab::LoadTableFile(const QString &path)
{
    m_path = path;
    QString error;
    const std::optional<EmbeddedTable> table = EmbeddedTable::load(path, &error, EmbeddedTable::Reader::Editor);
    if (!table) {
        if (error.isEmpty())
            return true;
        ShowMessageBox(error, mkError, mbOK);
        return false;
    }
    const QSignalBlocker blocker(nxg);
    eNazev->setText(table->title);
    ePozn->setText(table->note);
    (table->enterRight ? rbEnterVpravo : rbEnterDolu)->setChecked(true);
    cbSvisleCary->setChecked(table->verticalLines);
    cbRoztah->setChecked(table->stretch);
    cbNedelit->setChecked(table->noSplit);
    nxg->clear();
    nxg->setColumnCount(int(table->columns.size()));
    nxg->setRowCount(table->rowCount);
    for (size_t c = 0; c < table->columns.size(); ++c)
        setColumn(int(c), table->columns[c]);
    m_modified = false;
    updateTip();
    return true;
}

EmbeddedTable TFormTab::table() const
{
    EmbeddedTable table;
    table.title = eNazev->text();
    table.note = ePozn->text();
    table.rowCount = nxg->rowCount();
    int filled = table.rowCount;
    while (filled > HeadingRows && !rowHasText(*nxg, filled - 1))
        --filled;
    table.filledRows = filled;
    table.enterRight = rbEnterVpravo->isChecked();
    table.verticalLines = cbSvisleCary->isChecked();
    table.stretch = cbRoztah->isChecked();
    table.noSplit = cbNedelit->isChecked();
    for (int c = 0; c < nxg->columnCount(); ++c) {
        EmbeddedTableColumn column;
        column.header = nxg->horizontalHeaderItem(c) ? nxg->horizontalHeaderItem(c)->text() : QString();
        column.width = nxg->columnWidth(c);
        column.tag = columnTag(c);
        column.alignment = columnAlignment(c);
        column.textAfter = columnTextAfter(c);
        for (int row = 0; row < table.rowCount; ++row)
            column.rows.append(cellText(row, c));
        table.columns.push_back(std::move(column));
    }
    return table;
}

bool TFormTab::SaveTableFile()
{
    if (m_path.isEmpty())
        return false;
    nxbUlozit->setFocus();
    finishCellEdit();
    const EmbeddedTable table = this->table();
    QString error;
    if (!table.save(m_path, &error)) {
        ShowMessageBox(error, mkError, mbOK);
        return false;
    }
    m_sizeText = TableSizeText(table.filledRows - HeadingRows, int(table.columns.size()));
    m_modified = false;
    return true;
}

// ---- Showing and closing ------------------------------------------------------------------------

void TFormTab::closeWithoutButton()
{
    nxbZpet->setFocus();
    finishCellEdit();
    if (!m_modified) {
        m_closing = true;
        done(mrCancel);
        return;
    }
    const int answer = ShowMessageBox(u"Přejete si uložit změny?"_s, mkConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        if (SaveTableFile()) {
            m_closing = true;
            done(mrOk);
        }
    } else if (answer == mrNo) {
        m_closing = true;
        done(mrCancel);
    }
}

void TFormTab::reject()
{
    closeWithoutButton();
}

void TFormTab::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    closeWithoutButton();
}

void TFormTab::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_closing = false;
    m_hiddenOpener.hideFor(*this);
}

void TFormTab::hideEvent(QHideEvent *event)
{
    m_hiddenOpener.showAgain();
    QDialog::hideEvent(event);
}

// ---- Installation -------------------------------------------------------------------------------

namespace {

std::optional<QString> EditTableInWindow(TForm1txt &page, const QString &tableFile)
{
    TFormTab editor(&page);
    if (!editor.LoadTableFile(tableFile) || ShowModal(editor) != mrOk)
        return std::nullopt;
    return editor.sizeText();
}

} // namespace

void InstallTableEditor()
{
    TextPageServices::editTable = EditTableInWindow;
}
