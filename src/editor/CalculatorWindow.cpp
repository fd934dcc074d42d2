#include "editor/CalculatorWindow.h"

#include "core/EditColor.h"
#include "core/WindowPlacement.h"
#include "editor/TitlePageGrid.h"
#include "platform/CellComboBox.h"
#include "platform/ClickToEdit.h"
#include "platform/Dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int RowHeight = 20;
constexpr int LabelWidth = 120;

// The in-place editors of the value column: a right-aligned edit "nxe", or the editable
// drop-down "nxcb" where the row offers items. The drop-down keeps the text as typed (no
// completion, letter case kept), and typing over a cell replaces its value. Enter in a closed
// drop-down keeps the cell in edit and opens the list, the keys still going to the text; Enter in
// the open list writes the cell (the item chosen there with the arrows, else the typed text). An
// item picked from the list is taken into the cell at once.
class CalculatorDelegate : public QStyledItemDelegate
{
public:
    CalculatorDelegate(const CalculatorLayout &layout, QTableWidget *grid) : QStyledItemDelegate(grid), m_layout(layout)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QStringList &items = m_layout.inputs[size_t(index.row())].items;
        QWidget *editor = nullptr;
        if (items.isEmpty()) {
            auto *edit = new QLineEdit(parent);
            edit->setObjectName(u"nxe"_s);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            editor = edit;
        } else {
            auto *box = new CellComboBox(parent);
            box->setObjectName(u"nxcb"_s);
            box->setEditable(true);
            KeepTypedText(*box);
            box->setMaxVisibleItems(20);
            box->addItems(items);
            box->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto *self = const_cast<CalculatorDelegate *>(this);
            box->installEventFilter(self);
            box->lineEdit()->installEventFilter(self);
            // After the box's own filters of its list, so this one sees the list's keys first.
            box->view()->installEventFilter(self);
            connect(box, &QComboBox::activated, this, [self, box] {
                // The box also takes an item equal to its text when its edit loses the focus, as
                // it does to the list opening and to the editor closing: only a pick from the
                // list writes the cell.
                if (box->isVisible() && !box->view()->isVisible())
                    self->writeAndClose(box);
            });
            editor = box;
        }
        QPalette palette = editor->palette();
        palette.setColor(QPalette::Base, EditColor());
        editor->setPalette(palette);
        editor->setAutoFillBackground(true);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly));
            box->setEditText(text);
            // Typing over the cell replaces its value, as in the cells of the other pages.
            box->lineEdit()->selectAll();
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(text);
            edit->selectAll();
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool keyPress = event->type() == QEvent::KeyPress;
        const int key = keyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (auto *list = qobject_cast<QAbstractItemView *>(watched)) {
            // Enter in the open list: the list closes and hands the Enter on to the box, which
            // then writes the cell instead of opening the list again. The list is no editor: its
            // other events are its own.
            if (enter && list->isVisible())
                m_listEnter = boxOfList(list);
            return false;
        }
        if (!keyPress)
            return QStyledItemDelegate::eventFilter(watched, event);
        QComboBox *box = qobject_cast<QComboBox *>(watched);
        if (!box && watched->parent())
            box = qobject_cast<QComboBox *>(watched->parent());
        if (!box || !enter)
            return QStyledItemDelegate::eventFilter(watched, event);
        if (box->view()->isVisible())
            return false;
        if (m_listEnter == box) {
            m_listEnter = nullptr;
            writeAndClose(box);
            return true;
        }
        // Enter in a closed list keeps the cell in edit and opens the list.
        m_listEnter = nullptr;
        DropDownForTyping(*box);
        return true;
    }

private:
    // The box whose list this is (the list lives in a popup container of the box).
    static QComboBox *boxOfList(QAbstractItemView *list)
    {
        for (QObject *up = list->parent(); up; up = up->parent())
            if (auto *box = qobject_cast<QComboBox *>(up))
                return box;
        return nullptr;
    }

    void writeAndClose(QComboBox *box)
    {
        emit commitData(box);
        emit closeEditor(box, QAbstractItemDelegate::NoHint);
    }

    const CalculatorLayout &m_layout;
    QPointer<QComboBox> m_listEnter; // the box whose open list took an Enter
};

QTableWidgetItem *fixedItem(const QString &text, const QColor &background)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(background);
    return item;
}

} // namespace

CalculatorWindow::CalculatorWindow(const QString &objectName, const CalculatorLayout &layout,
    const QString &settingsFile, QSize clientSize, QWidget *parent)
    : QDialog(parent), m_layout(layout), m_settingsFile(settingsFile)
{
    setObjectName(objectName);
    setWindowTitle(u"xw Tessora - kalkulačka"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(clientSize);
    buildGrid();

    // Never shown: Esc closes the dialog as it does.
    nxbZpet = new QPushButton(u"Zpět"_s, this);
    nxbZpet->setObjectName(u"nxbZpet"_s);
    nxbZpet->setAutoDefault(false);
    nxbZpet->hide();
    connect(nxbZpet, &QPushButton::clicked, this, &QDialog::reject);

    LoadCalculatorValues();
}

CalculatorWindow::~CalculatorWindow()
{
    if (!m_saved)
        SaveCalculatorValues();
}

void CalculatorWindow::buildGrid()
{
    ng = new QTableWidget(ResultRow + 1, 3, this);
    ng->setObjectName(u"ng"_s);
    ng->horizontalHeader()->hide();
    ng->verticalHeader()->hide();
    ng->verticalHeader()->setDefaultSectionSize(RowHeight);
    ng->verticalHeader()->setMinimumSectionSize(RowHeight);
    ng->setShowGrid(true);
    ng->setSelectionMode(QAbstractItemView::SingleSelection);
    ng->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ng->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ng->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    OpenEditorAtOnceOnClick(*ng);
    ng->setItemDelegateForColumn(ValueColumn, new CalculatorDelegate(m_layout, ng));
    ng->setGeometry(0, 0, width(), height());
    const int frame = 2 * ng->frameWidth();
    ng->setColumnWidth(0, LabelWidth);
    ng->setColumnWidth(2, m_layout.unitWidth);
    ng->setColumnWidth(ValueColumn, width() - frame - LabelWidth - m_layout.unitWidth);

    // The value column is drawn on the window colour, and on the edit colour where selected.
    QPalette palette = ng->palette();
    palette.setColor(QPalette::Highlight, EditColor());
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::WindowText));
    ng->setPalette(palette);

    const QColor side = FromWindowsColor(0xFFF0F0);
    for (int row = 0; row <= ResultRow; ++row) {
        const bool result = row == ResultRow;
        ng->setItem(row, 0, fixedItem(result ? m_layout.resultLabel : m_layout.inputs[size_t(row)].label, side));
        ng->setItem(row, 2, fixedItem(result ? m_layout.resultUnit : m_layout.inputs[size_t(row)].unit, side));
        auto *value = new QTableWidgetItem(QString());
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (result) {
            value->setFlags(Qt::ItemIsEnabled);
            value->setBackground(FromWindowsColor(0xFFE1E1));
            QFont bold = ng->font();
            bold.setBold(true);
            value->setFont(bold);
        }
        ng->setItem(row, ValueColumn, value);
    }
    connect(ng, &QTableWidget::cellChanged, this, &CalculatorWindow::ngChange);
    connect(ng, &QTableWidget::currentCellChanged, this,
        [this](int row, int column, int previousRow, int) { keepSelectionOnInputs(row, column, previousRow); });
}

std::array<QString, 4> CalculatorWindow::inputs() const
{
    std::array<QString, 4> values;
    for (int row = 0; row < ResultRow; ++row)
        values[size_t(row)] = ng->item(row, ValueColumn)->text();
    return values;
}

QString CalculatorWindow::result() const
{
    return ng->item(ResultRow, ValueColumn)->text();
}

void CalculatorWindow::LoadCalculatorValues()
{
    const std::array<QString, 4> stored = ReadCalculatorInputs(m_settingsFile, m_layout);
    m_loading = true;
    for (int row = 0; row < ResultRow; ++row)
        ng->item(row, ValueColumn)->setText(stored[size_t(row)]);
    m_loading = false;
}

bool CalculatorWindow::SaveCalculatorValues()
{
    m_saved = true;
    QString error;
    if (WriteCalculatorInputs(m_settingsFile, m_layout, inputs(), &error))
        return true;
    ShowMessageBox(error, mkError, mbOK);
    return false;
}

bool CalculatorWindow::ngBeforeSelect(int row, int column)
{
    return column == ValueColumn && row >= 0 && row < ResultRow;
}

void CalculatorWindow::keepSelectionOnInputs(int row, int column, int previousRow)
{
    if (row < 0 || ngBeforeSelect(row, column))
        return;
    // A cell that takes no selection hands it to the value of its row, or of the nearest input.
    const int target = row < ResultRow ? row : std::clamp(previousRow, 0, ResultRow - 1);
    ng->setCurrentCell(target, ValueColumn);
}

void CalculatorWindow::ngChange(int row, int column)
{
    if (m_loading || !ngBeforeSelect(row, column))
        return;
    ng->item(ResultRow, ValueColumn)->setText(computeResult(inputs()));
}

void CalculatorWindow::FormActivate()
{
    const int row = ngBeforeSelect(ng->currentRow(), ng->currentColumn()) ? ng->currentRow() : 0;
    ng->setCurrentCell(row, ValueColumn);
    ng->setFocus();
}

void CalculatorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void CalculatorWindow::done(int result)
{
    // What is being typed counts, also when the close box ends the window.
    CommitGridEditor(ng);
    QDialog::done(result);
}
