#include "platform/ClickToEdit.h"
#include "platform/ClientDataSet.h"
#include "platform/PropertyList.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A technician clicks the selected value and types at once: the typing goes into that value, not
// into a search that jumps to another row beginning with the first letter typed.

namespace {

// Clicks the point of the view's viewport and types right after it, within the double-click
// interval, as a quick hand does; then lets the typing settle.
void clickAndTypeAtOnce(QAbstractItemView &view, const QPoint &at, const QString &text)
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
        QCoreApplication::processEvents();
    }
    QTest::qWait(QApplication::doubleClickInterval() + 200);
}

QString editorText()
{
    const auto *editor = qobject_cast<const QLineEdit *>(QApplication::focusWidget());
    return editor ? editor->text() : u"(no editor)"_s;
}

} // namespace

TEST(ClickToEditTest, AnInspectorValueClickedWhenSelectedTakesTheTypingAtOnce)
{
    PropertyList inspector;
    QTreeWidgetItem *group = inspector.addGroup(u"Základní údaje"_s);
    inspector.addItem(group, u"CisFa"_s, u"Číslo faktury"_s);
    inspector.addItem(group, u"VS"_s, u"Variabilní symbol"_s);
    inspector.setValue(u"CisFa"_s, u"RE-23-0001"_s);
    // A value beginning with the first letter typed, where a search would jump.
    inspector.setValue(u"VS"_s, u"230001"_s);
    inspector.resize(400, 200);
    inspector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    ASSERT_TRUE(inspector.selectItem(u"CisFa"_s));

    const QRect value = inspector.visualRect(inspector.currentIndex());
    clickAndTypeAtOnce(inspector, value.center(), u"2023/0147"_s);

    EXPECT_EQ(inspector.selectedItemName(), u"CisFa"_s);
    EXPECT_EQ(editorText(), u"2023/0147"_s);
}

TEST(ClickToEditTest, AGridCellClickedWhenSelectedTakesTheTypingAtOnceButNotWhereTheWindowStopsEditing)
{
    QTableWidget grid(2, 1);
    grid.setItem(0, 0, new QTableWidgetItem(u"Cestovné"_s));
    grid.setItem(1, 0, new QTableWidgetItem(u"Celkem"_s));
    grid.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    OpenEditorAtOnceOnClick(grid);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentCell(0, 0);

    const QPoint cell = grid.visualRect(grid.model()->index(0, 0)).center();
    clickAndTypeAtOnce(grid, cell, u"Cena"_s);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(editorText(), u"Cena"_s);

    // A window that allows no editing keeps it so.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_EQ(QApplication::focusWidget(), &grid);
}
