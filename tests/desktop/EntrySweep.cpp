#include "desktop/EntrySweep.h"

#include "core/AppGlobals.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "editor/TitlePageGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DataControls.h"
#include "platform/DataGrid.h"
#include "platform/TestProbe.h"
#include "platform/WheelRule.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Kind = DataGridColumn::Kind;

// Notes a double click on a widget while it lives.
class DoubleClickWatch : public QObject
{
public:
    explicit DoubleClickWatch(QWidget &widget) : m_widget(&widget) { widget.installEventFilter(this); }
    ~DoubleClickWatch() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        seen = seen || event->type() == QEvent::MouseButtonDblClick;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

bool TypedColumn(const DataGridColumn &column)
{
    return column.editable
        && (column.kind == Kind::Text || column.kind == Kind::Number || column.kind == Kind::Date
            || column.kind == Kind::Combo);
}

// The name of a grid's column in the listing: its field, or its own name where it shows a part of
// a field that another column shows too.
QString ColumnKey(const DataGrid &grid, int index)
{
    const DataGridColumn &column = grid.column(index);
    if (!column.objectName.isEmpty() && (column.fieldName.isEmpty() || grid.columnIndex(column.fieldName) != index))
        return column.objectName;
    return column.fieldName;
}

// The control a field enters, as EditableControls names it: a cell "row:column" of a table
// widget is its column.
QString FieldKey(const EntryField &field)
{
    return field.column.isEmpty() ? field.widget : field.widget + u'.' + field.column.section(u':', -1);
}

QString NameOf(const QWidget &widget)
{
    if (!widget.objectName().isEmpty())
        return widget.objectName();
    const QWidget *parent = widget.parentWidget();
    return u"(%1 in %2)"_s.arg(
        QString::fromLatin1(widget.metaObject()->className()), parent ? NameOf(*parent) : u"nothing"_s);
}

// The control that owns a line edit: an editable combo or a spin box whose text it is, or a grid
// whose open cell editor it is (the grid's columns are listed). A control a grid shows in a cell
// for good (a date picker) is a control of its own.
bool IsPartOfAnotherControl(const QWidget &widget)
{
    for (const QWidget *parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        if (const auto *view = qobject_cast<const QAbstractItemView *>(parent->parentWidget());
            view && view->viewport() == parent) {
            const QWidget *editor = view->indexWidget(view->currentIndex());
            if (editor && (editor == &widget || editor->isAncestorOf(&widget)))
                return true;
        }
        if (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent))
            return true;
        if (parent->isWindow())
            return false;
    }
    return false;
}

// The columns of a text table (a table widget as the title page's small grids or a text page's
// table, or a table view as the side documents' grids) that have an editable cell, by number
// from 0.
QList<int> EditableTableColumns(const QTableView &table)
{
    QList<int> columns;
    const QAbstractItemModel *model = table.model();
    if (!model || table.editTriggers() == QAbstractItemView::NoEditTriggers)
        return columns;
    for (int column = 0; column < model->columnCount(); ++column)
        for (int row = 0; row < model->rowCount(); ++row)
            if (!table.isColumnHidden(column) && model->flags(model->index(row, column)) & Qt::ItemIsEditable) {
                columns << column;
                break;
            }
    return columns;
}

// A cell of a text table named in a field: "row:column", or "column" on the current row.
std::optional<QModelIndex> TableCell(const QTableView &table, const QString &spec)
{
    const QAbstractItemModel *model = table.model();
    const QStringList parts = spec.split(u':');
    bool rowOk = true;
    bool columnOk = false;
    const int row = parts.size() == 2 ? parts.first().toInt(&rowOk) : qMax(table.currentIndex().row(), 0);
    const int column = parts.last().toInt(&columnOk);
    if (!model || !rowOk || !columnOk || parts.size() > 2 || row >= model->rowCount()
        || column >= model->columnCount())
        return std::nullopt;
    return model->index(row, column);
}

bool Editable(const QWidget &widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
        return !edit->isReadOnly();
    if (const auto *memo = qobject_cast<const QTextEdit *>(&widget))
        return !memo->isReadOnly();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(&widget))
        return !memo->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(&widget))
        return !spin->isReadOnly();
    if (const auto *box = qobject_cast<const QComboBox *>(&widget))
        return box->isEditable();
    return false;
}

// The focus on the widget or inside it, a list it dropped down included.
bool HasFocusWithin(const QWidget &widget)
{
    for (const QWidget *focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
        if (focus == &widget)
            return true;
    return false;
}

QString FocusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? NameOf(*focus) : u"(none)"_s;
}

// The widget (and the part of it around the point) scrolled into the view of the scroll areas it
// sits in, as the user scrolls to a field before clicking into it.
void ScrollIntoView(QWidget &widget, const QPoint &point)
{
    for (QWidget *at = widget.parentWidget(); at; at = at->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(at);
            area && area->widget() && area->widget()->isAncestorOf(&widget)) {
            const QPoint inArea = widget.mapTo(area->widget(), point);
            area->ensureVisible(inArea.x(), inArea.y(), 40, 40);
        }
    QApplication::processEvents();
}

// Tab leaves a field; a memo that takes Tab as a character is left by Ctrl+Tab.
QString LeavingKey(const QWidget &widget)
{
    if (const auto *memo = qobject_cast<const QTextEdit *>(&widget); memo && !memo->tabChangesFocus())
        return u"ctrl+Tab"_s;
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(&widget); memo && !memo->tabChangesFocus())
        return u"ctrl+Tab"_s;
    return u"Tab"_s;
}

// Where the user clicks into a field: into its text, away from a combo's arrow or a spin box's
// buttons.
QPoint ClickPoint(const QWidget &widget)
{
    if (qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QAbstractSpinBox *>(&widget))
        return { widget.width() / 3, widget.height() / 2 };
    if (qobject_cast<const QTextEdit *>(&widget) || qobject_cast<const QPlainTextEdit *>(&widget))
        return { widget.width() / 2, qMin(widget.height() / 2, 10) };
    return widget.rect().center();
}

void TypeAndPress(const QString &typed, const QString &key)
{
    if (!typed.isEmpty())
        TypeOnDisplay(typed, EntrySweepTest::KeyDelay);
    PressKeysOnDisplay({ key });
}

QString CellText(const DataGrid &grid, int row, int column)
{
    return grid.model()->index(row, column).data(Qt::DisplayRole).toString();
}

void ClickCell(DataGrid &grid, int row, int column)
{
    EntrySweepTest::clickCell(grid, row, column);
}

// Where a single click goes at a point of the widget, inside `within`: there, or a little beside
// it (farther than a double click may stray) where a click there would make a double click with
// the last one. Where neither serves, the click waits for the double-click time to pass.
QPoint SingleClickPoint(const QWidget &widget, const QPoint &point, const QRect &within)
{
    const int stray = QGuiApplication::styleHints()->mouseDoubleClickDistance() + 4;
    for (const QPoint &at : { point, point - QPoint(stray, 0), point + QPoint(stray, 0) })
        if (within.contains(at) && !WouldMakeDoubleClick(widget.mapToGlobal(at)))
            return at;
    return point;
}

// The same inside the cell of the view at the point.
QPoint SingleClickPoint(const QAbstractItemView &view, const QPoint &point)
{
    const QRect cell = view.visualRect(view.indexAt(point)).adjusted(1, 1, -1, -1);
    return SingleClickPoint(*view.viewport(), point, cell & view.viewport()->rect());
}

// Where the user clicks into a field, as a click of its own.
QPoint FieldClickPoint(const QWidget &widget)
{
    return SingleClickPoint(widget, ClickPoint(widget), widget.rect());
}

// A selected cell of a view opened as the user does to type over it: F2, a double click of its
// own (not one with the click that selected the cell), or a second click.
void ReopenSelectedCell(QAbstractItemView &view, const QPoint &at, EntryWay way)
{
    if (way == EntryWay::F2)
        PressKeysOnDisplay({ u"F2"_s });
    else if (way == EntryWay::DoubleClick)
        DoubleClickOnDisplay(*view.viewport(), SingleClickPoint(view, at));
    else
        EntrySweepTest::clickAgain(view, at);
}

// The cell selected, not in edit, then opened as the user does to type over it: a click on the
// selected cell, F2 or a double click.
bool OpenSelectedCell(DataGrid &grid, int row, int column, EntryWay way)
{
    ClickCell(grid, row, column);
    if (grid.cellEditor())
        PressKeysOnDisplay({ u"Escape"_s });
    if (grid.currentCell() != GridCell { row, column })
        return false;
    ReopenSelectedCell(grid, grid.visualRect(grid.model()->index(row, column)).center(), way);
    return QTest::qWaitFor([&] { return grid.cellEditor() != nullptr; }, 2000);
}

// The focus in an editor of the table's cell.
bool EditingIn(const QTableView &table)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && focus != &table && table.isAncestorOf(focus);
}

// The table's cell selected by a click, then opened as the user does to type over it: a second
// click (a table that opens its editor on the first one keeps it), F2 or a double click. A table
// that opens no editor so takes the keys typed onto the selected cell.
void OpenTableCell(QTableView &table, const QModelIndex &cell, EntryWay way)
{
    table.scrollTo(cell);
    const QPoint at = table.visualRect(cell).center();
    ScrollIntoView(*table.viewport(), at);
    ClickOnDisplay(*table.viewport(), SingleClickPoint(table, at));
    if (EditingIn(table) && way != EntryWay::TypeOver && way != EntryWay::DroppedList)
        PressKeysOnDisplay({ u"Escape"_s });
    if (EditingIn(table))
        return;
    ReopenSelectedCell(table, at, way);
    (void)QTest::qWaitFor([&] { return EditingIn(table); }, 1000);
}

// The pointer to the window's corner, away from where a list drops, which it would choose in.
void MovePointerAway(const QWidget &window)
{
    const QPoint corner = window.mapToGlobal(QPoint(4, 4));
    RunTool(u"xdotool"_s, { u"mousemove"_s, QString::number(corner.x()), QString::number(corner.y()) });
}

// A value of the kind of the typed one (a number, a date, a text) that differs from it, for a
// field to hold before it is typed over; as short as the typed one, for a field that holds little.
QString HeldValueFor(const QString &typed)
{
    static const QRegularExpression date(u"^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$"_s);
    static const QRegularExpression number(u"^-?[\\d ]+([,.]\\d+)?$"_s);
    // The day after: a later "to" date moves no "from" date before it.
    if (date.match(typed).hasMatch())
        return QDate::fromString(typed, u"d.M.yyyy"_s).addDays(1).toString(u"dd.MM.yyyy"_s);
    if (number.match(typed).hasMatch())
        return typed == u"7"_s ? u"8"_s : u"7"_s;
    if (typed.size() < 2)
        return typed == u"z"_s ? u"q"_s : u"z"_s;
    return typed == u"qx"_s ? u"xq"_s : u"qx"_s;
}

} // namespace

const char *EntryWayName(EntryWay way)
{
    switch (way) {
    case EntryWay::TabOut:
        return "Tab out";
    case EntryWay::DroppedList:
        return "list dropped by itself";
    case EntryWay::TypeOver:
        return "typed over";
    case EntryWay::EnterWalk:
        return "Enter walk";
    case EntryWay::F2:
        return "F2";
    case EntryWay::DoubleClick:
        return "double click";
    }
    return "?";
}

const char *EntryCheckName(EntryCheck check)
{
    switch (check) {
    case EntryCheck::SelectAll:
        return "select all";
    case EntryCheck::Click:
        return "click";
    case EntryCheck::F2:
        return "F2";
    case EntryCheck::DoubleClick:
        return "double click";
    case EntryCheck::ListCase:
        return "list case";
    case EntryCheck::ListBeginning:
        return "list beginning";
    case EntryCheck::ListItem:
        return "list item";
    case EntryCheck::EmptyListLeft:
        return "empty list left";
    case EntryCheck::Wheel:
        return "wheel";
    case EntryCheck::BadInput:
        return "bad input";
    }
    return "?";
}

namespace {

// Shown with the window, or on a tab page that is not the current one; not hidden by the window
// (a hidden key, a panel of another report type).
bool ShownOrOnAnotherTab(const QWidget &widget, const QWidget &window)
{
    for (const QWidget *at = &widget; at && at != &window; at = at->parentWidget())
        if (at->isHidden() && !qobject_cast<const QStackedWidget *>(at->parentWidget()))
            return false;
    return true;
}

// The editable controls of the window; with `hiddenToo` also those the window hides.
QStringList ListEditableControls(const QWidget &window, bool hiddenToo)
{
    QStringList controls;
    const auto listOne = [&](const QWidget &widget) {
        if (widget.window() != &window || (!hiddenToo && !ShownOrOnAnotherTab(widget, window)))
            return;
        if (const auto *grid = qobject_cast<const DataGrid *>(&widget)) {
            for (int i = 0; i < grid->columnCount(); ++i)
                if (TypedColumn(grid->column(i)) && grid->isColumnVisible(i))
                    controls << NameOf(widget) + u'.' + ColumnKey(*grid, i);
            return;
        }
        if (const auto *table = qobject_cast<const QTableView *>(&widget)) {
            for (const int column : EditableTableColumns(*table))
                controls << NameOf(widget) + u'.' + QString::number(column);
            return;
        }
        if (Editable(widget) && !IsPartOfAnotherControl(widget))
            controls << NameOf(widget);
    };
    listOne(window);
    for (const QWidget *widget : window.findChildren<QWidget *>())
        listOne(*widget);
    controls.removeDuplicates();
    return controls;
}

} // namespace

QStringList EditableControls(const QWidget &window)
{
    return ListEditableControls(window, false);
}

EntryCase WithF2AsPageKey(EntryCase entryCase)
{
    QSet<QString> given;
    for (const EntryField &field : entryCase.fields) {
        const QString reason = FieldKey(field) + u"/F2"_s;
        if (field.column.isEmpty() || given.contains(reason))
            continue;
        given.insert(reason);
        entryCase.notSwept.emplace_back(reason, "F2 asks for chapter 2: the page sees the keys of its cells first");
    }
    return entryCase;
}

void EntrySweepTest::clickCell(DataGrid &grid, int row, int column)
{
    const QModelIndex index = grid.model()->index(row, column);
    grid.scrollTo(index);
    ScrollIntoView(*grid.viewport(), grid.visualRect(index).center());
    ClickOnDisplay(*grid.viewport(), SingleClickPoint(grid, grid.visualRect(index).center()));
}

void EntrySweepTest::clickAgain(QAbstractItemView &view, const QPoint &first)
{
    DoubleClickWatch watch(*view.viewport());
    ClickOnDisplay(*view.viewport(), SingleClickPoint(view, first));
    EXPECT_FALSE(watch.seen) << "the second click on the cell was taken for a double click";
}

QWidget *EntrySweepTest::widgetOf(QWidget &window, const QString &name)
{
    if (window.objectName() == name)
        return &window;
    for (QWidget *widget : window.findChildren<QWidget *>())
        if (widget->window() == &window && NameOf(*widget) == name)
            return widget;
    return nullptr;
}

void EntrySweepTest::SetUp()
{
    CzechKeyboardPageTest::SetUp();
    // As the program sets its application up: the wheel over a field without the focus scrolls.
    InstallWheelRule();
    Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(9, 0)));
}

void EntrySweepTest::TearDown()
{
    WaitForStartedXdotool();
    while (!m_owned.empty())
        m_owned.pop_back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CzechKeyboardPageTest::TearDown();
}

void EntrySweepTest::showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
}

void EntrySweepTest::closeJob()
{
    // The windows made by the case belong to the job's pages and go first.
    while (!m_owned.empty())
        m_owned.pop_back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!navigator().jobOpen())
        return;
    m_closedJob = Globals.Job;
    // As the user closes it: "ZPĚT" of the page shown, which saves what the page holds.
    QWidget *page = navigator().PageForm();
    auto *back = page ? page->findChild<QPushButton *>(u"nxbAkce"_s) : nullptr;
    if (page && !page->isActiveWindow())
        showActive(*page);
    if (back && back->isVisible() && back->isEnabled()) {
        ClickOnDisplay(*back);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000)) << "\"ZPĚT\" left the job open";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (navigator().jobOpen())
        closeToJobList();
}

QString EntrySweepTest::savedText(PageTables::Table table, int row, const QString &field) const
{
    const QString path = PageTables::FilePath(table, dataDir() + u'/', m_closedJob);
    ClientDataSet saved;
    if (!QFileInfo::exists(path) || saved.LoadFromFile(path).status != ClientDataSet::LoadResult::Loaded)
        return u"(no table %1)"_s.arg(path);
    if (row >= saved.visibleCount())
        return u"(no row %1 in %2)"_s.arg(row + 1).arg(path);
    return saved.visibleRow(row).text(field);
}

bool EntrySweepTest::enter(QWidget &window, const EntryField &field)
{
    if (!window.isActiveWindow()) {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    if (field.before) {
        field.before(window);
        QTest::qWait(100);
    }
    QWidget *widget = widgetOf(window, field.widget);
    if (!widget) {
        ADD_FAILURE() << "no control " << field.widget.toStdString();
        return false;
    }
    auto *grid = qobject_cast<DataGrid *>(widget);
    if (auto *table = qobject_cast<QTableView *>(widget); table && !grid)
        return enterTable(*table, field);
    const int column = grid ? grid->columnIndex(field.column) : -1;
    if (grid && column < 0) {
        ADD_FAILURE() << "no column " << field.column.toStdString() << " in " << field.widget.toStdString();
        return false;
    }
    if (!grid && !field.column.isEmpty()) {
        ADD_FAILURE() << field.widget.toStdString() << " is no grid";
        return false;
    }

    switch (field.way) {
    case EntryWay::TabOut:
    case EntryWay::TypeOver:
    case EntryWay::F2:
    case EntryWay::DoubleClick:
        if (grid && field.way != EntryWay::TabOut) {
            const int row = field.row >= 0 ? field.row : qMax(grid->currentCell().row, 0);
            m_enteredRow = row;
            if (row >= grid->model()->rowCount()) {
                ADD_FAILURE() << "no row to type over in " << field.widget.toStdString();
                return false;
            }
            // A cell to type over holds a value: an empty one gets one first.
            if (CellText(*grid, row, column).isEmpty()) {
                if (!OpenSelectedCell(*grid, row, column, EntryWay::TypeOver)) {
                    ADD_FAILURE() << "the cell opens no editor";
                    return false;
                }
                TypeAndPress(HeldValueFor(field.typed), u"Return"_s);
            }
            if (!OpenSelectedCell(*grid, row, column, field.way)) {
                ADD_FAILURE() << "the cell opens no editor by " << EntryWayName(field.way);
                return false;
            }
            TypeAndPress(field.typed, u"Return"_s);
            break;
        }
        if (grid || field.way == EntryWay::F2 || field.way == EntryWay::DoubleClick) {
            ADD_FAILURE() << "a grid cell is not left by Tab";
            return false;
        }
        ScrollIntoView(*widget, ClickPoint(*widget));
        ClickOnDisplay(*widget, FieldClickPoint(*widget));
        if (!QTest::qWaitFor([&] { return HasFocusWithin(*widget); }, 2000)) {
            ADD_FAILURE() << "the click gave the focus to " << FocusName().toStdString();
            return false;
        }
        PressKeysOnDisplay({ u"ctrl+a"_s });
        TypeAndPress(field.typed, field.way == EntryWay::TabOut ? LeavingKey(*widget) : u"Return"_s);
        break;
    case EntryWay::DroppedList:
    case EntryWay::EnterWalk:
        if (grid) {
            // The cell is selected and its editor or list open, or the grid waits for the keys.
            const bool reached = QTest::qWaitFor(
                [&] {
                    return grid->currentCell().column == column && HasFocusWithin(*grid)
                        && (field.way == EntryWay::EnterWalk || grid->cellEditor());
                },
                3000);
            EXPECT_TRUE(reached) << "the grid stands on column " << grid->currentCell().column << " for " << column
                                 << ", focus on " << FocusName().toStdString()
                                 << (grid->cellEditor() ? ", in edit" : ", no editor");
            m_enteredRow = grid->currentCell().row;
            if (field.way == EntryWay::DroppedList) {
                const auto *box = qobject_cast<QComboBox *>(grid->cellEditor());
                EXPECT_TRUE(box && box->view()->isVisible()) << "the cell dropped no list";
            }
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return HasFocusWithin(*widget); }, 3000))
                << "the focus is on " << FocusName().toStdString();
        }
        TypeAndPress(field.typed, u"Return"_s);
        break;
    }
    QApplication::processEvents();
    return true;
}

bool EntrySweepTest::enterTable(QTableView &table, const EntryField &field)
{
    const std::optional<QModelIndex> cell = TableCell(table, field.column);
    if (!cell) {
        ADD_FAILURE() << "no cell " << field.column.toStdString() << " in " << field.widget.toStdString();
        return false;
    }
    m_enteredRow = cell->row();
    // An editor that Enter opened on the next cell, with nothing typed, is closed first.
    if (field.way != EntryWay::EnterWalk && EditingIn(table))
        PressKeysOnDisplay({ u"Escape"_s });
    switch (field.way) {
    case EntryWay::TypeOver:
    case EntryWay::DroppedList:
    case EntryWay::F2:
    case EntryWay::DoubleClick:
        OpenTableCell(table, *cell, field.way);
        EXPECT_EQ(table.currentIndex(), *cell) << "the click selected another cell";
        TypeAndPress(field.typed, u"Return"_s);
        break;
    case EntryWay::EnterWalk:
        EXPECT_TRUE(QTest::qWaitFor([&] { return HasFocusWithin(table) && table.currentIndex() == *cell; }, 3000))
            << "the table stands on " << table.currentIndex().row() << ":" << table.currentIndex().column()
            << ", focus on "
            << FocusName().toStdString();
        TypeAndPress(field.typed, u"Return"_s);
        break;
    case EntryWay::TabOut:
        ADD_FAILURE() << "a table's cell is not left by Tab";
        return false;
    }
    QApplication::processEvents();
    return true;
}

namespace {

// The kind of a field, which tells the checks that fit it.
enum class FieldKind {
    Text,
    NumberText,
    Combo,
    DateOrNumber,
    GridText,
    GridCombo,
    GridFixedList,
    GridDateOrNumber,
    TableCell,
    TableListCell, // a table's cell whose editor drops a pick list
};

// The pick list a table's cell drops in its editor (the title page's small grids); none for a
// cell of plain text.
QStringList TableCellItems(const QTableView &table, const QModelIndex &index)
{
    const auto *delegate = qobject_cast<const TitleGridDelegate *>(table.itemDelegateForIndex(index));
    return delegate && delegate->items ? delegate->items(index.row(), index.column()) : QStringList();
}

// The number field a line edit writes, or nullptr for another editor.
const FieldDef *NumberFieldOf(const QWidget &widget)
{
    const FieldLink *link = qobject_cast<const QLineEdit *>(&widget) ? FieldLink::of(&widget) : nullptr;
    const int index = link && link->dataSet() ? link->dataSet()->fieldIndex(link->fieldName()) : -1;
    if (index < 0)
        return nullptr;
    const FieldDef &def = link->dataSet()->fieldDefs()[index];
    const bool number
        = def.type == FieldType::Integer || def.type == FieldType::Float || def.type == FieldType::Currency;
    return number ? &def : nullptr;
}

FieldKind KindOf(const QWidget &widget, const QString &column)
{
    if (const auto *grid = qobject_cast<const DataGrid *>(&widget)) {
        const int index = grid->columnIndex(column);
        const Kind kind = index >= 0 ? grid->column(index).kind : Kind::Text;
        if (kind == Kind::Combo)
            return grid->column(index).comboFreeText ? FieldKind::GridCombo : FieldKind::GridFixedList;
        return kind == Kind::Number || kind == Kind::Date ? FieldKind::GridDateOrNumber : FieldKind::GridText;
    }
    if (const auto *table = qobject_cast<const QTableView *>(&widget)) {
        const std::optional<QModelIndex> cell = TableCell(*table, column);
        return cell && !TableCellItems(*table, *cell).isEmpty() ? FieldKind::TableListCell : FieldKind::TableCell;
    }
    if (const auto *box = qobject_cast<const QComboBox *>(&widget))
        return box->count() > 0 ? FieldKind::Combo : FieldKind::Text;
    if (qobject_cast<const QAbstractSpinBox *>(&widget))
        return FieldKind::DateOrNumber;
    if (NumberFieldOf(widget))
        return FieldKind::NumberText;
    return FieldKind::Text;
}

// What a date or number field holds as its value, apart from the text it shows.
QString FieldValue(const QWidget &widget)
{
    if (const auto *date = qobject_cast<const QDateEdit *>(&widget))
        return date->date().toString(Qt::ISODate);
    if (const auto *spin = qobject_cast<const QSpinBox *>(&widget))
        return QString::number(spin->value());
    if (const auto *spin = qobject_cast<const QDoubleSpinBox *>(&widget))
        return QString::number(spin->value());
    // A number edit keeps a refused text shown for correction: its field holds the value.
    if (NumberFieldOf(widget)) {
        const FieldLink &link = *FieldLink::of(&widget);
        return link.dataSet()->FieldByName(link.fieldName()).asString();
    }
    return ShownText(widget);
}

// The shown text is the held value typed: the same text, the same number, the same day.
bool ShowsHeld(const QString &shown, const QString &held)
{
    static const QRegularExpression date(u"(\\d{1,2})\\. ?(\\d{1,2})\\. ?(\\d{4})"_s);
    if (const QRegularExpressionMatch heldDate = date.match(held); heldDate.hasMatch()) {
        const QRegularExpressionMatch shownDate = date.match(shown);
        return shownDate.hasMatch() && shownDate.captured(1).toInt() == heldDate.captured(1).toInt()
            && shownDate.captured(2).toInt() == heldDate.captured(2).toInt()
            && shownDate.captured(3) == heldDate.captured(3);
    }
    if (bool isNumber = false; held.toDouble(&isNumber), isNumber) {
        // The number, its blanks between thousands left out, before a unit the field shows after it.
        static const QRegularExpression number(u"^-?[\\d \\x{A0}]+([,.]\\d+)?"_s);
        QString digits = number.match(shown.trimmed()).captured();
        digits.remove(u' ').remove(QChar(0xA0)).replace(u',', u'.');
        bool ok = false;
        return digits.toDouble(&ok) == held.toDouble() && ok;
    }
    return shown == held;
}

// A list item to type in other ways, unlike the typed value: one that begins with a letter that
// has another case, the longest first part of the list.
QString ItemToType(const QStringList &items, const QString &typed)
{
    for (const QString &item : items)
        if (item.size() >= 3 && item.front().isLetter() && item.front().toUpper() != item.front().toLower()
            && item.compare(typed, Qt::CaseInsensitive) != 0 && !item.trimmed().isEmpty())
            return item;
    return {};
}

QString OtherCaseOfFirst(const QString &item)
{
    const QChar first = item.front();
    return (first.isUpper() ? first.toLower() : first.toUpper()) + item.mid(1);
}

// The first letters of the item that no item of the list is, in any case.
QString BeginningOf(const QString &item, const QStringList &items)
{
    for (qsizetype length = 2; length < item.size(); ++length) {
        const QString beginning = item.left(length);
        if (std::none_of(items.begin(), items.end(),
                [&](const QString &other) { return other.compare(beginning, Qt::CaseInsensitive) == 0; }))
            return beginning;
    }
    return {};
}

QList<EntryCheck> ChecksOfKind(FieldKind kind, bool hasList)
{
    using C = EntryCheck;
    switch (kind) {
    case FieldKind::Text:
        return { C::SelectAll };
    case FieldKind::NumberText:
        return { C::SelectAll, C::BadInput };
    case FieldKind::Combo:
        if (hasList)
            return { C::SelectAll, C::ListCase, C::ListBeginning, C::ListItem, C::Wheel };
        return { C::SelectAll, C::Wheel };
    case FieldKind::DateOrNumber:
        return { C::SelectAll, C::Wheel, C::BadInput };
    case FieldKind::GridText:
        return { C::Click, C::F2, C::DoubleClick };
    case FieldKind::GridDateOrNumber:
        return { C::Click, C::F2, C::DoubleClick, C::BadInput };
    case FieldKind::GridCombo:
        if (hasList)
            return { C::Click, C::F2, C::DoubleClick, C::ListCase, C::ListBeginning, C::ListItem, C::EmptyListLeft };
        return { C::Click, C::F2, C::DoubleClick, C::EmptyListLeft };
    case FieldKind::GridFixedList:
        // Its keys search the list: only its items are typed into it.
        return { C::Click, C::ListItem };
    case FieldKind::TableCell:
        return { C::Click, C::F2, C::DoubleClick };
    case FieldKind::TableListCell:
        if (hasList)
            return { C::Click, C::F2, C::DoubleClick, C::ListCase, C::ListBeginning, C::ListItem, C::EmptyListLeft };
        return { C::Click, C::F2, C::DoubleClick, C::EmptyListLeft };
    }
    return {};
}

// F2 asks for chapter 2 on a report page that sees its controls' keys first, cells in edit
// included, unless the page is chapter 2 or the job has fewer chapters: there F2 opens no cell.
bool F2ChangesPage(const QWidget &window)
{
    const bool takesPageKeys = window.inherits("ReportPageWindow") || window.inherits("TForm0titul")
        || window.inherits("TForm1txt") || window.inherits("TForm6zav") || window.inherits("TForm8stroj");
    const PageNavigator *navigator = PageNavigator::current();
    return takesPageKeys && navigator && navigator->PageForm() == &window && PageForKey(Qt::Key_F2) != PageCodes::None;
}

// Faults the sweep has found that are still open, by "window class|control/check" or, for every
// field of a kind, "*|kind/check": the check is not run there, and the run says so, until the
// program is mended and the entry goes.
const char *KnownFault(const QString &windowClass, const QString &key, EntryCheck check, bool comboOrSpin)
{
    static const std::map<QString, const char *> faults = {
    };
    const QString name = QString::fromLatin1(EntryCheckName(check));
    if (const auto fault = faults.find(windowClass + u'|' + key + u'/' + name); fault != faults.end())
        return fault->second;
    if (comboOrSpin) {
        const QString kind = check == EntryCheck::Wheel ? u"combo"_s : u"spin"_s;
        if (const auto fault = faults.find(u"*|"_s + kind + u'/' + name); fault != faults.end())
            return fault->second;
    }
    return nullptr;
}

// The checks already run on a control of a window class in an earlier case of the sweep: a
// window swept in several cases (the title page of each report type) is not tried again.
QSet<QString> &CheckedBefore()
{
    static QSet<QString> checked;
    return checked;
}

// The bad values of a field's kind: an impossible date, a number its column cannot hold, letters.
QStringList BadValues(const QWidget &widget, const QString &column)
{
    if (qobject_cast<const QDateEdit *>(&widget))
        return { u"31.02.2026"_s };
    if (qobject_cast<const QAbstractSpinBox *>(&widget))
        return { u"999999999999"_s };
    if (NumberFieldOf(widget))
        return { u"abc"_s };
    const auto &grid = static_cast<const DataGrid &>(widget);
    if (grid.column(grid.columnIndex(column)).kind == Kind::Date)
        return { u"31.02.2026"_s };
    return { u"abc"_s, u"1e309"_s };
}

} // namespace

bool EntrySweepTest::enterBad(QWidget &window, const EntryField &field, const QString &bad)
{
    QWidget *widget = widgetOf(window, field.widget);
    if (!widget)
        return false;
    auto *grid = qobject_cast<DataGrid *>(widget);
    auto *table = grid ? nullptr : qobject_cast<QTableView *>(widget);
    // Into the field, as the way of typing over a held value opens it, without the key that leaves.
    if (grid) {
        if (!OpenSelectedCell(*grid, field.row, grid->columnIndex(field.column), EntryWay::TypeOver)) {
            ADD_FAILURE() << "the cell opens no editor";
            return false;
        }
    } else if (table) {
        ADD_FAILURE() << "a table's cell has no bad input";
        return false;
    } else {
        ScrollIntoView(*widget, ClickPoint(*widget));
        ClickOnDisplay(*widget, FieldClickPoint(*widget));
        if (!QTest::qWaitFor([&] { return HasFocusWithin(*widget); }, 2000)) {
            ADD_FAILURE() << "the click gave the focus to " << FocusName().toStdString();
            return false;
        }
        PressKeysOnDisplay({ u"ctrl+a"_s });
    }
    TypeOnDisplay(bad, KeyDelay);
    // A field that cut the typed value to its length holds no bad value to leave. A date picker
    // takes every digit, and its sections the separators.
    QWidget *editor = grid ? grid->cellEditor() : widget;
    QString inField = editor ? ShownText(*editor) : QString();
    inField.remove(u' ');
    if (inField != bad && !qobject_cast<QDateEdit *>(widget)) {
        // Only a text too long for the field may be cut: letters are kept for a message.
        const auto *line = qobject_cast<const QLineEdit *>(editor);
        EXPECT_FALSE(line && bad.size() <= line->maxLength())
            << "\"" << bad.toStdString() << "\" was dropped without a word: the field shows \""
            << inField.toStdString() << "\"";
        // Esc gives the cell's text up; a window's field keeps it for the value typed next (Esc
        // there closes the window).
        if (grid)
            PressKeysOnDisplay({ u"Escape"_s });
        return true;
    }
    const qsizetype shownBefore = script().shownMessages().size();
    script().expectMessage(QString(), mrOk);
    PressKeysOnDisplay({ grid ? u"Return"_s : LeavingKey(*widget) });
    if (!QTest::qWaitFor([&] { return script().shownMessages().size() > shownBefore; }, 2000)) {
        ADD_FAILURE() << "\"" << bad.toStdString() << "\" was left with no message";
        script().verifyAllConsumed();
        return true;
    }
    const int kind = script().shownMessages().last().kind;
    EXPECT_TRUE(kind == mkError || kind == mkWarning)
        << "the message on \"" << bad.toStdString() << "\" is of kind " << kind << ": "
        << script().shownMessages().last().text.toStdString();
    // What the field does once the message is answered.
    SettleDisplayInput();
    // The typed text stays for correction; Esc gives it up in a cell.
    if (grid && grid->cellEditor())
        PressKeysOnDisplay({ u"Escape"_s });
    return true;
}

namespace {
bool TryingOtherWays = false;
} // namespace

bool EntrySweepTest::triesOtherWays()
{
    return TryingOtherWays;
}

void EntrySweepTest::tryChecks(QWidget &window, const EntryCase &entryCase, const EntryField &field)
{
    const QScopedValueRollback trying(TryingOtherWays, true);
    // A window that its field's Enter has ended (a dialog's OK) has no other ways to try.
    if (!window.isVisible())
        return;
    const QString key = FieldKey(field);
    QWidget *widget = widgetOf(window, field.widget);
    // A field that its step brings back (a step may type into it) that is hidden now is brought
    // back only once a way is still to run on it: the step alone would leave its keys stored.
    const bool broughtBackLater = widget && !widget->isVisible() && field.before;
    if (!widget && field.before) {
        field.before(window);
        QTest::qWait(100);
        widget = widgetOf(window, field.widget);
    }
    if (!widget || (!widget->isVisible() && !broughtBackLater)) {
        ADD_FAILURE() << key.toStdString() << " is not shown for its other ways";
        return;
    }
    auto *grid = qobject_cast<DataGrid *>(widget);
    auto *table = grid ? nullptr : qobject_cast<QTableView *>(widget);
    const FieldKind kind = KindOf(*widget, field.column);
    const bool cell = grid || table;
    const int row = m_enteredRow;
    const int column = grid ? grid->columnIndex(field.column)
        : table             ? field.column.section(u':', -1).toInt()
                            : -1;
    if ((grid || table) && (row < 0 || row >= (grid ? grid->model() : table->model())->rowCount()))
        return;

    // What the field shows now, read again after each way: a field that is gone (an inspector's
    // editor) is brought back by its own step.
    const auto shown = [&]() -> QString {
        if (grid || table)
            return (grid ? grid->model() : table->model())->index(row, column).data(Qt::DisplayRole).toString();
        QWidget *now = widgetOf(window, field.widget);
        if ((!now || !now->isVisible()) && field.before) {
            field.before(window);
            QTest::qWait(100);
            now = widgetOf(window, field.widget);
        }
        // A date picker by its day, whatever its format shows.
        if (const auto *date = qobject_cast<const QDateEdit *>(now))
            return date->date().toString(u"dd.MM.yyyy"_s);
        return now ? ShownText(*now) : u"(no control)"_s;
    };
    // The same field in another way and with another value; its step only where it is needed.
    const auto entry = [&](EntryWay way, const QString &typed) {
        EntryField other = field;
        other.way = way;
        other.typed = typed;
        other.row = grid ? row : -1;
        if (table)
            other.column = u"%1:%2"_s.arg(row).arg(column);
        QWidget *now = widgetOf(window, field.widget);
        if (now && now->isVisible())
            other.before = {};
        return other;
    };
    const QString typed = field.typed;
    // The list of a combo field or column.
    QStringList items;
    if (grid && (kind == FieldKind::GridCombo || kind == FieldKind::GridFixedList))
        items = grid->column(column).comboItems;
    if (const auto *box = qobject_cast<QComboBox *>(widget))
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
    if (table && kind == FieldKind::TableListCell)
        items = TableCellItems(*table, table->model()->index(row, column));
    const QString item = ItemToType(items, typed);
    const QString beginning = BeginningOf(item, items);
    // A list of names: its items are typed in other case, in part and whole.
    const bool listWays = !item.isEmpty() && !beginning.isEmpty();
    // Where F2 goes to another page, the case gives that as the reason F2 is not tried.
    const bool f2ChangesPage = F2ChangesPage(window);
    const QList<EntryCheck> fitting = ChecksOfKind(kind, listWays);
    const QString tag = QString::fromLatin1(entryCase.windowClass) + u'|' + key + u'/';
    // A page where F2 opens the cell (chapter 2) has it tried: no reason holds there.
    const PageNavigator *pages = PageNavigator::current();
    EXPECT_FALSE(fitting.contains(EntryCheck::F2) && !f2ChangesPage && pages && pages->PageForm() == &window
        && std::any_of(entryCase.notSwept.begin(), entryCase.notSwept.end(),
            [&](const auto &reason) { return reason.first == key + u"/F2"_s; }))
        << entryCase.name << ": F2 opens " << key.toStdString() << " on this page, but the case says it is not tried";
    bool ranAny = false;
    const auto name = [](EntryCheck check) { return QString::fromLatin1(EntryCheckName(check)); };
    // Not run on this control of the window in an earlier case.
    const auto due = [&](std::initializer_list<EntryCheck> checks) {
        bool any = false;
        for (const EntryCheck check : checks) {
            if (!fitting.contains(check))
                continue;
            m_fits.insert(key + u'/' + name(check));
            const bool kindFault = (check == EntryCheck::Wheel && qobject_cast<QComboBox *>(widget))
                || (check == EntryCheck::BadInput && qobject_cast<QAbstractSpinBox *>(widget)
                    && !qobject_cast<QDateEdit *>(widget));
            if (const char *fault = KnownFault(QString::fromLatin1(entryCase.windowClass), key, check, kindFault)) {
                std::cout << "[ KNOWN    ] " << entryCase.windowClass << " " << key.toStdString() << ", "
                          << EntryCheckName(check) << ": " << fault << std::endl;
                m_checked.insert(key + u'/' + name(check));
            } else if (CheckedBefore().contains(tag + name(check))
                || std::any_of(entryCase.notSwept.begin(), entryCase.notSwept.end(),
                    [&](const auto &reason) { return reason.first == key + u'/' + name(check); })) {
                m_checked.insert(key + u'/' + name(check));
            } else {
                any = true;
            }
        }
        return any;
    };
    if (broughtBackLater) {
        const bool anyDue = std::ranges::any_of(fitting, [&](EntryCheck check) { return due({ check }); });
        if (!anyDue)
            return;
        field.before(window);
        QTest::qWait(100);
        widget = widgetOf(window, field.widget);
        if (!widget || !widget->isVisible()) {
            ADD_FAILURE() << key.toStdString() << " is not shown for its other ways";
            return;
        }
    }
    // A cell that the case's way left in edit (with its list open) is written first.
    if (cell && (QApplication::activePopupWidget() || (grid && grid->cellEditor())
                    || (table && QApplication::focusWidget() && table->isAncestorOf(QApplication::focusWidget())
                        && QApplication::focusWidget() != table)))
        PressKeysOnDisplay({ u"Return"_s });
    // A cell that the other ways of an earlier field have set anew (a changed date of measurement
    // sets the next date) gets the case's value back before its own ways are tried.
    if (grid && kind != FieldKind::GridFixedList
        && !ShowsHeld(shown(), field.expected.isEmpty() ? typed : field.expected)
        && std::ranges::any_of(fitting, [&](EntryCheck check) { return due({ check }); })) {
        SCOPED_TRACE("the case's value back");
        if (enter(window, entry(EntryWay::DoubleClick, typed)) && grid->cellEditor())
            PressKeysOnDisplay({ u"Return"_s });
    }
    const QString wanted = shown();
    const auto ran = [&](std::initializer_list<EntryCheck> checks) {
        for (const EntryCheck check : checks) {
            if (!fitting.contains(check))
                continue;
            m_checked.insert(key + u'/' + name(check));
            CheckedBefore().insert(tag + name(check));
        }
        ranAny = true;
    };
    // One way with one value, then what the field shows: the value (`expected`), or with a null
    // one what the case's own way left.
    const auto tryWay = [&](std::initializer_list<EntryCheck> checks, EntryWay way, const QString &value,
                            const QString &expected) {
        SCOPED_TRACE(u"%1 \"%2\""_s.arg(QString::fromLatin1(EntryWayName(way)), value).toStdString());
        if (!enter(window, entry(way, value)))
            return;
        // A cell that stays in edit on a list item (it opens its list) takes a second Enter.
        if ((grid || table)
            && (QApplication::activePopupWidget() || (grid && grid->cellEditor()) || (table && EditingIn(*table))))
            PressKeysOnDisplay({ u"Return"_s });
        const QString now = shown();
        EXPECT_TRUE(expected.isNull() ? now == wanted : ShowsHeld(now, expected))
            << entryCase.name << ": " << key.toStdString() << ", " << EntryWayName(way) << " \""
            << value.toStdString() << "\": shows \"" << now.toStdString() << "\" for \""
            << (expected.isNull() ? wanted : expected).toStdString() << "\"";
        ran(checks);
    };

    const QString held = HeldValueFor(typed);
    using C = EntryCheck;
    using W = EntryWay;

    // Typed over a value the field holds, in each way that fits it.
    if (!cell) {
        if (listWays) {
            if (due({ C::SelectAll, C::ListCase }))
                tryWay({ C::SelectAll, C::ListCase }, W::TabOut, OtherCaseOfFirst(item), OtherCaseOfFirst(item));
            if (due({ C::ListBeginning }))
                tryWay({ C::ListBeginning }, W::TabOut, beginning, beginning);
            if (due({ C::ListItem }))
                tryWay({ C::ListItem }, W::TabOut, item, item);
        } else if (due({ C::SelectAll })) {
            tryWay({ C::SelectAll }, W::TabOut, held, held);
        }
        // Back to the case's value, typed over what the field holds now.
        if (ranAny)
            tryWay({}, W::TabOut, typed, QString());
    } else {
        // Where F2 is a page key, the cell is opened by a click on it instead.
        const W reopen = f2ChangesPage ? W::TypeOver : W::F2;
        const C reopened = f2ChangesPage ? C::Click : C::F2;
        if (kind == FieldKind::GridFixedList) {
            if (!item.isEmpty() && due({ C::Click, C::ListItem }))
                tryWay({ C::Click, C::ListItem }, W::TypeOver, item, item);
        } else if (listWays) {
            if (due({ reopened, C::ListCase }))
                tryWay({ reopened, C::ListCase }, reopen, OtherCaseOfFirst(item), OtherCaseOfFirst(item));
            if (due({ C::Click, C::ListItem }))
                tryWay({ C::Click, C::ListItem }, W::TypeOver, item, item);
            if (due({ C::DoubleClick, C::ListBeginning }))
                tryWay({ C::DoubleClick, C::ListBeginning }, W::DoubleClick, beginning, beginning);
        } else {
            // Each over another value: held, another held one, then the case's value again.
            if (field.way == W::TypeOver)
                ran({ C::Click });
            else if (due({ C::Click }))
                tryWay({ C::Click }, W::TypeOver, held, held);
            if (reopened != C::Click && due({ reopened })) {
                const QString other = HeldValueFor(held);
                tryWay({ reopened }, reopen, other, other);
            }
            if (due({ C::DoubleClick }))
                tryWay({ C::DoubleClick }, W::DoubleClick, typed, QString());
        }
        if (grid && kind == FieldKind::GridCombo && due({ C::EmptyListLeft })) {
            // Emptied, then its list dropped and left by Enter without a choice.
            SCOPED_TRACE("empty list left");
            if (OpenSelectedCell(*grid, row, column, reopen)) {
                PressKeysOnDisplay({ u"ctrl+a"_s, u"BackSpace"_s, u"Return"_s });
                if (OpenSelectedCell(*grid, row, column, W::TypeOver)) {
                    MovePointerAway(window);
                    const auto *box = qobject_cast<QComboBox *>(grid->cellEditor());
                    if (box && !box->view()->isVisible())
                        PressKeysOnDisplay({ u"alt+Down"_s });
                    PressKeysOnDisplay({ u"Return"_s });
                    if (grid->cellEditor())
                        PressKeysOnDisplay({ u"Return"_s });
                }
                EXPECT_EQ(shown().toStdString(), "")
                    << entryCase.name << ": " << key.toStdString() << " took an item of a list left without a choice";
                ran({ C::EmptyListLeft });
            }
        }
        if (table && kind == FieldKind::TableListCell && due({ C::EmptyListLeft })) {
            // Emptied, then its list dropped and left by Enter without a choice.
            SCOPED_TRACE("empty list left");
            const QModelIndex index = table->model()->index(row, column);
            OpenTableCell(*table, index, W::TypeOver);
            PressKeysOnDisplay({ u"ctrl+a"_s, u"BackSpace"_s, u"Return"_s });
            OpenTableCell(*table, index, W::TypeOver);
            if (auto *box = qobject_cast<QComboBox *>(table->indexWidget(index))) {
                MovePointerAway(window);
                PressKeysOnDisplay({ u"alt+Down"_s });
                EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }, 2000)) << "no list dropped";
                PressKeysOnDisplay({ u"Return"_s });
                // The list closed, the cell is left by a second Enter.
                if (EditingIn(*table))
                    PressKeysOnDisplay({ u"Return"_s });
                EXPECT_EQ(shown().toStdString(), "")
                    << entryCase.name << ": " << key.toStdString() << " took an item of a list left without a choice";
                ran({ C::EmptyListLeft });
            } else {
                ADD_FAILURE() << key.toStdString() << " opened no list box";
            }
        }
        if (ranAny && shown() != wanted)
            tryWay({}, kind == FieldKind::GridFixedList ? W::TypeOver : W::DoubleClick, typed, QString());
    }

    const QList<EntryCheck> &checks = fitting;
    // The field as it is now: a form may have made its controls anew.
    if (!cell)
        widget = widgetOf(window, field.widget);
    if (!widget)
        return;
    // A bad value refused with a message, and what the field held kept.
    if (checks.contains(C::BadInput) && due({ C::BadInput })) {
        const QString value = cell ? QString() : FieldValue(*widget);
        for (const QString &bad : BadValues(*widget, field.column)) {
            SCOPED_TRACE(u"bad input \"%1\""_s.arg(bad).toStdString());
            if (!enterBad(window, entry(cell ? W::TypeOver : W::TabOut, QString()), bad))
                continue;
            if (cell) {
                EXPECT_EQ(shown().toStdString(), wanted.toStdString())
                    << entryCase.name << ": " << key.toStdString() << " changed on \"" << bad.toStdString() << "\"";
            } else {
                const QWidget *now = widgetOf(window, field.widget);
                EXPECT_EQ(now ? FieldValue(*now).toStdString() : "(no control)", value.toStdString())
                    << entryCase.name << ": " << key.toStdString() << " took \"" << bad.toStdString() << "\"";
                tryWay({}, W::TabOut, typed, QString());
            }
        }
        ran({ C::BadInput });
    }

    // A wheel turn over the field, which has not the focus, changes nothing.
    if (!cell)
        widget = widgetOf(window, field.widget);
    if (checks.contains(C::Wheel) && due({ C::Wheel }) && widget && widget->isVisible()
        && !HasFocusWithin(*widget)) {
        ScrollIntoView(*widget, ClickPoint(*widget));
        ClickOnDisplay(*widget, ClickPoint(*widget), 5);
        ClickOnDisplay(*widget, ClickPoint(*widget), 5);
        EXPECT_EQ(shown().toStdString(), wanted.toStdString())
            << entryCase.name << ": the wheel changed " << key.toStdString();
        ran({ C::Wheel });
    }
    for (const EntryCheck check : checks)
        m_fits.insert(key + u'/' + name(check));
}

void EntrySweepTest::runCase(const EntryCase &entryCase)
{
    QPointer<QWidget> window = entryCase.open(*this);
    ASSERT_TRUE(window) << "the window did not open";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));

    // Every editable control of the window has its case, or the reason why it has none.
    QSet<QString> covered;
    for (const EntryField &field : entryCase.fields)
        covered.insert(FieldKey(field));
    for (const auto &[control, reason] : entryCase.notSwept)
        if (!control.contains(u'/'))
            covered.insert(control);
    const QStringList controls = EditableControls(*window);
    for (const QString &control : controls)
        EXPECT_TRUE(covered.contains(control))
            << entryCase.windowClass << ": the editable control " << control.toStdString() << " has no case";
    // A reason given for a control the window has (hidden ones too, which need none).
    const QStringList allControls = ListEditableControls(*window, true);
    for (const auto &[control, reason] : entryCase.notSwept)
        EXPECT_TRUE(control == u"Enter walk"_s || control.contains(u'/') || allControls.contains(control)
            || std::any_of(entryCase.fields.begin(), entryCase.fields.end(),
                [&](const EntryField &field) { return FieldKey(field) == control.section(u'/', 0, 0); }))
            << entryCase.windowClass << ": " << control.toStdString() << " is not an editable control of the window";

    std::vector<int> enteredRows(entryCase.fields.size(), -1);
    std::vector<size_t> walk; // the fields of the walk by Enter that goes on
    for (size_t i = 0; i < entryCase.fields.size(); ++i) {
        const EntryField &field = entryCase.fields[i];
        SCOPED_TRACE(
            u"%1, %2, typed \"%3\""_s.arg(FieldKey(field), QString::fromLatin1(EntryWayName(field.way)), field.typed)
                .toStdString());
        ASSERT_TRUE(window) << "the window closed";
        m_enteredRow = -1;
        if (!enter(*window, field))
            return;
        enteredRows[i] = m_enteredRow;
        // The other ways that fit a field, after its last entry, while its view is shown; where the
        // case walks on from it to the next field, once that walk has ended.
        const bool last = std::none_of(entryCase.fields.begin() + qsizetype(i) + 1, entryCase.fields.end(),
            [&](const EntryField &later) { return FieldKey(later) == FieldKey(field); });
        // A step of its own (a new row, another view) begins anew; an inspector's next item is
        // only named by its step.
        const EntryField *next = i + 1 < entryCase.fields.size() ? &entryCase.fields[i + 1] : nullptr;
        const bool walksOn
            = next && next->way == EntryWay::EnterWalk && (!next->before || next->widget.contains(u'.'));
        if (last)
            walk.push_back(i);
        if (walksOn)
            continue;
        // The walk has ended here: the other ways of its fields.
        for (const size_t walked : walk) {
            SCOPED_TRACE(u"%1, the other ways"_s.arg(FieldKey(entryCase.fields[walked])).toStdString());
            ASSERT_TRUE(window) << "the window closed";
            m_enteredRow = enteredRows[walked];
            tryChecks(*window, entryCase, entryCase.fields[walked]);
        }
        walk.clear();
    }
    ASSERT_TRUE(window) << "the window closed";

    // Every way that fits a field has run, or the case tells why it cannot.
    QSet<QString> reasons;
    for (const auto &[control, reason] : entryCase.notSwept)
        reasons.insert(control);
    for (const QString &fit : std::as_const(m_fits))
        EXPECT_TRUE(m_checked.contains(fit) || reasons.contains(fit))
            << entryCase.windowClass << ": " << fit.section(u'/', 0, 0).toStdString() << " was not tried by "
            << fit.section(u'/', 1).toStdString();
    // A window of more than one field is walked by Enter.
    QSet<QString> keys;
    for (const EntryField &field : entryCase.fields)
        keys.insert(FieldKey(field));
    EXPECT_TRUE(keys.size() < 2 || reasons.contains(u"Enter walk"_s)
        || std::any_of(entryCase.fields.begin(), entryCase.fields.end(),
            [](const EntryField &field) { return field.way == EntryWay::EnterWalk; }))
        << entryCase.windowClass << ": the window's fields are not walked by Enter";
    entryCase.save(*this, *window);

    for (size_t i = 0; i < entryCase.fields.size(); ++i) {
        const EntryField &field = entryCase.fields[i];
        // A value typed over later in the case is the one stored.
        const bool overwritten = std::any_of(entryCase.fields.begin() + qsizetype(i) + 1, entryCase.fields.end(),
            [&](const EntryField &later) { return FieldKey(later) == FieldKey(field); });
        if (overwritten)
            continue;
        const QString expected = field.expected.isEmpty() ? field.typed : field.expected;
        EXPECT_EQ(entryCase.stored(*this, field).toStdString(), expected.toStdString())
            << entryCase.name << ": " << FieldKey(field).toStdString() << ", " << EntryWayName(field.way)
            << ", typed \"" << field.typed.toStdString() << "\"";
    }
}
