#include "desktop/EntrySweep.h"

#include "core/AppGlobals.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTableView>
#include <QTextEdit>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Kind = DataGridColumn::Kind;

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
    QTest::qWait(100);
}

QString CellText(const DataGrid &grid, int row, int column)
{
    return grid.model()->index(row, column).data(Qt::DisplayRole).toString();
}

void ClickCell(DataGrid &grid, int row, int column)
{
    EntrySweepTest::clickCell(grid, row, column);
}

// The cell selected by a click, not in edit, then clicked again as the user does to type over it.
bool ClickSelectedCell(DataGrid &grid, int row, int column)
{
    ClickCell(grid, row, column);
    if (grid.cellEditor()) {
        PressKeysOnDisplay({ u"Escape"_s });
        QTest::qWait(100);
    }
    if (grid.currentCell() != GridCell { row, column })
        return false;
    // Not a double click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    ClickCell(grid, row, column);
    return QTest::qWaitFor([&] { return grid.cellEditor() != nullptr; }, 2000);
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

void EntrySweepTest::clickCell(DataGrid &grid, int row, int column)
{
    const QModelIndex index = grid.model()->index(row, column);
    grid.scrollTo(index);
    ScrollIntoView(*grid.viewport(), grid.visualRect(index).center());
    ClickOnDisplay(*grid.viewport(), grid.visualRect(index).center());
    QTest::qWait(150);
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
        if (grid && field.way == EntryWay::TypeOver) {
            const int row = qMax(grid->currentCell().row, 0);
            if (row >= grid->model()->rowCount()) {
                ADD_FAILURE() << "no row to type over in " << field.widget.toStdString();
                return false;
            }
            // A cell to type over holds text: an empty one gets some first.
            if (CellText(*grid, row, column).isEmpty()) {
                if (!ClickSelectedCell(*grid, row, column)) {
                    ADD_FAILURE() << "the cell opens no editor";
                    return false;
                }
                TypeAndPress(u"stará hodnota"_s, u"Return"_s);
            }
            if (!ClickSelectedCell(*grid, row, column)) {
                ADD_FAILURE() << "the cell opens no editor";
                return false;
            }
            TypeAndPress(field.typed, u"Return"_s);
            break;
        }
        if (grid) {
            ADD_FAILURE() << "a grid cell is not left by Tab";
            return false;
        }
        ScrollIntoView(*widget, ClickPoint(*widget));
        ClickOnDisplay(*widget, ClickPoint(*widget));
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
    const auto editing = [&] {
        const QWidget *focus = QApplication::focusWidget();
        return focus && focus != &table && table.isAncestorOf(focus);
    };
    switch (field.way) {
    case EntryWay::TypeOver:
    case EntryWay::DroppedList: {
        // Selected by a click, then clicked again; a table that opens no editor so takes the keys
        // typed onto the selected cell.
        table.scrollTo(*cell);
        const QPoint at = table.visualRect(*cell).center();
        ScrollIntoView(*table.viewport(), at);
        ClickOnDisplay(*table.viewport(), at);
        QTest::qWait(150);
        if (!editing()) {
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
            ClickOnDisplay(*table.viewport(), at);
            (void)QTest::qWaitFor(editing, 1000);
        }
        EXPECT_EQ(table.currentIndex(), *cell) << "the click selected another cell";
        TypeAndPress(field.typed, u"Return"_s);
        break;
    }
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
        covered.insert(control);
    const QStringList controls = EditableControls(*window);
    for (const QString &control : controls)
        EXPECT_TRUE(covered.contains(control))
            << entryCase.windowClass << ": the editable control " << control.toStdString() << " has no case";
    // A reason given for a control the window has (hidden ones too, which need none).
    const QStringList allControls = ListEditableControls(*window, true);
    for (const auto &[control, reason] : entryCase.notSwept)
        EXPECT_TRUE(allControls.contains(control))
            << entryCase.windowClass << ": " << control.toStdString() << " is not an editable control of the window";

    for (const EntryField &field : entryCase.fields) {
        SCOPED_TRACE(
            u"%1, %2, typed \"%3\""_s.arg(FieldKey(field), QString::fromLatin1(EntryWayName(field.way)), field.typed)
                .toStdString());
        ASSERT_TRUE(window) << "the window closed";
        if (!enter(*window, field))
            return;
    }
    ASSERT_TRUE(window) << "the window closed";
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
