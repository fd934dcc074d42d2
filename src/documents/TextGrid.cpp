/*
 * Holds a table of cell texts, lets its owner steer display and editing through callbacks, and
 * builds the view around it. A typed value travels from the delegate's line edit through
 * setModelData to the model's setData, which stores it, tells the views and then calls cellEdited.
 * Digit and length limits act only in the delegate, so code that calls setData directly gets its
 * text stored unaltered. Callbacks are asked again on each request, but a view repaints other
 * cells only after refresh or setRows.
 */
#include "documents/TextGrid.h"

#include "core/EditColor.h"
#include "platform/ClickToEdit.h"
#include "platform/Numbers.h"

#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>

using namespace Qt::StringLiterals;

TextGridModel::TextGridModel(const QStringList &columnNames, const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent), m_columnNames(columnNames), m_headers(headers)
{
}

int TextGridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent yields 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columnNames.size());
}

QString TextGridModel::cell(int row, int column) const
{
    // The column is checked against the row's own length, so a row shorter than the header reads
    // as empty at its end.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_rows[size_t(row)].size())
        return {};
    return m_rows[size_t(row)][column];
}

QVariant TextGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Only the display goes through the callback; the edit role below gives the stored text,
        // so a cell shown as "1 234" can open its editor with "1234".
        return displayText ? displayText(row, column) : cell(row, column);
    case Qt::EditRole:
        return cell(row, column);
    case Qt::BackgroundRole:
        if (background) {
            if (const QColor colour = background(row, column); colour.isValid())
                return colour;
        }
        return {};
    case Qt::FontRole:
        if (bold && bold(row, column)) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (rightAligned.contains(column) ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

bool TextGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Editability is taken from flags(), so with no editable callback set every write through here
    // is refused.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QString &stored = m_rows[size_t(index.row())][index.column()];
    const QString text = value.toString();
    // An unchanged text counts as success but reports nothing, so cellEdited fires for real
    // changes only.
    if (stored == text)
        return true;
    stored = text;
    emit dataChanged(index, index);
    // Called last, so the owner already finds the new text in the cell.
    if (cellEdited)
        cellEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled;
    // The two unset callbacks differ: without selectable every cell can be selected, without
    // editable none can be edited.
    if (!selectable || selectable(index.row(), index.column()))
        result |= Qt::ItemIsSelectable;
    if (editable && editable(index.row(), index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers[section];
    return {};
}

int TextGridModel::columnIndex(const QString &name) const
{
    return int(m_columnNames.indexOf(name));
}

void TextGridModel::setRows(std::vector<QStringList> rows)
{
    // The reset makes views drop their selection and current cell; it is what announces a changed
    // number of rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TextGridModel::refresh()
{
    // An empty model has no valid corner index to report. This signals changed contents only, not
    // added or removed rows.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
}

// ---- Editor ----------------------------------------------------------------------------------------

TextGridDelegate::TextGridDelegate(QObject *parent) : CellDelegate(parent) { }

QWidget *TextGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(u"GridEditor"_s);
    edit->setFrame(false);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, EditColor());
    edit->setPalette(palette);
    edit->setAutoFillBackground(true);
    const int column = index.column();
    if (const int count = digits ? digits(column) : 0; count > 0) {
        const QString sign = negative && negative(column) ? u"-?"_s : QString();
        // With 3 digits and a minus allowed the pattern is "-?\d{0,3}": "-12" passes, "1234" does
        // not. The lower bound 0 lets the field be cleared while typing.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(sign + u"\\d{0,%1}"_s.arg(count)), edit));
    } else if (const int limit = maxLength ? maxLength(column) : 0; limit > 0) {
        edit->setMaxLength(limit);
    }
    return edit;
}

void TextGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

void TextGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    QString text = edit->text();
    const bool number = digits && digits(index.column()) > 0;
    // The validator accepts an empty text and a lone minus, so both are turned into a number here.
    if (number && (text.isEmpty() || text == u"-"_s))
        text = u"0"_s;
    else if (number)
        text = QString::number(text.toLongLong()); // "007" is stored as "7"
    model->setData(index, text, Qt::EditRole);
}

QTableView *MakeTextGrid(const QString &name, TextGridModel *model, TextGridDelegate *delegate, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    // The view owns neither model nor delegate; both must outlive its use of them.
    grid->setItemDelegate(delegate);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    OpenEditorAtOnceOnClick(*grid);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The section includes the grid line, which leaves 18 pixels for the cell.
    grid->verticalHeader()->setDefaultSectionSize(19);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->setWordWrap(false);
    return grid;
}

QString FormatGridNumber(const QString &text)
{
    // The argument is left as it is; only the returned text is grouped.
    const auto value = TryStrToInt(text);
    return value ? FormatFloat(u"# ##0"_s, double(*value)) : text;
}
