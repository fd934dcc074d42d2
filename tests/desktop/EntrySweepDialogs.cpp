/*
 * Prepares windows for the entry sweep and drives the items of their property-list inspectors by
 * real clicks. A case's open step uses the first helpers to start the program on fixture jobs and
 * to show a window over its opener. Its fields then use EditItem or ReachedItem, which return
 * steps that run later against the open window and put the "inspector.item" name on the editor, so
 * that the sweep can look it up like an ordinary widget. InspectorItems builds the same names from
 * the tree, and WithInspectorItemsCovered compares them with the names the case accounts for.
 */
#include "desktop/EntrySweepDialogs.h"

#include "platform/PropertyList.h"

#include "desktop/FramedWindows.h"
#include "support/JobFixtures.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSet>
#include <QStyleHints>

using namespace Qt::StringLiterals;

namespace EntrySweepDialogs {

const QStringList &Customers()
{
    static const QStringList customers = {
        u"ZŠ a MŠ Třebíč"_s,
        u"SBD Žďár nad Sázavou"_s,
        u"Nemocnice Havlíčkův Brod"_s,
    };
    return customers;
}

TFormMain &StartedProgram(EntrySweepTest &test)
{
    // The tables must be on disk before startProgram, which starts the program on them.
    WriteJobTables(test.dataDir(), Customers(),
        {
            { .customer = 1, .name = u"Elektroinstalace pavilonu B"_s, .type = 1 },
            { .customer = 2, .name = u"Hromosvod bytového domu"_s, .type = 2 },
            { .customer = 3, .name = u"Revize kotelny a strojovny"_s, .type = 13 },
        });
    test.startProgram();
    TFormMain &main = test.mainWindow();
    // The program's one main window, which the windows reach through FormMain.
    FormMain = &main;
    // FormMain is a plain global pointer, so it is cleared when the window dies; otherwise it
    // would dangle into the next case.
    QObject::connect(&main, &QObject::destroyed, [] { FormMain = nullptr; });
    WaitFramed(main);
    return main;
}

QWidget *ShownOver(QWidget *window, const QWidget &opener)
{
    CenterForm(*window, &opener);
    window->show();
    WaitFramed(*window);
    window->activateWindow();
    // A failed activation is only recorded, so the caller still gets the window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

namespace {

// The editor open inside the inspector, if any.
QLineEdit *OpenEditor(const PropertyList &inspector)
{
    for (QLineEdit *editor : inspector.viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Where the user clicks into the item's value: away from its end (where a picker button may stand).
QPoint ValuePoint(const PropertyList &inspector, const QTreeWidgetItem &item)
{
    // A third of the way into the value column: one starting at 150 and 90 wide gives x = 180.
    // Both coordinates are the viewport's, which is what the click is aimed at.
    return { inspector.columnViewportPosition(PropertyList::ValueColumn)
            + inspector.columnWidth(PropertyList::ValueColumn) / 3,
        inspector.visualItemRect(&item).center().y() };
}

// A real click into the item's value.
void ClickValue(PropertyList &inspector, QTreeWidgetItem &item)
{
    // Scrolling comes first because the item's rectangle depends on the scroll position.
    inspector.scrollToItem(&item);
    ClickOnDisplay(*inspector.viewport(), ValuePoint(inspector, item));
}

// Walks the tree depth first and flattens it: a group adds its children but not itself, and a
// hidden item is left out with everything below it.
void CollectItems(const PropertyList &inspector, const QTreeWidgetItem &parent, QStringList &items)
{
    for (int i = 0; i < parent.childCount(); ++i) {
        const QTreeWidgetItem &child = *parent.child(i);
        if (child.isHidden())
            continue;
        if (PropertyList::isGroup(&child))
            CollectItems(inspector, child, items);
        else
            items << inspector.objectName() + u'.' + PropertyList::itemName(&child);
    }
}

} // namespace

std::function<void(QWidget &)> EditItem(const QString &inspector, const QString &item)
{
    return [inspector, item](QWidget &window) {
        auto *list = qobject_cast<PropertyList *>(EntrySweepTest::widgetOf(window, inspector));
        ASSERT_NE(list, nullptr) << inspector.toStdString() << " is no inspector";
        QTreeWidgetItem *shown = list->item(item);
        ASSERT_NE(shown, nullptr) << "no item " << item.toStdString();
        // Nothing is clicked when the item is already selected with its editor open.
        if (list->selectedItemName().compare(item, Qt::CaseInsensitive) != 0 || !OpenEditor(*list)) {
            ClickValue(*list, *shown);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return list->selectedItemName().compare(item, Qt::CaseInsensitive) == 0; }, 2000))
                << "the click selected " << list->selectedItemName().toStdString();
            // The item was selected before the click, which has opened its editor; or the click has
            // selected it, and the next one edits it.
            if (!OpenEditor(*list))
                EntrySweepTest::clickAgain(*list, ValuePoint(*list, *shown));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor(*list) && OpenEditor(*list)->hasFocus(); }, 2000))
            << "the item " << item.toStdString() << " opened no editor";
        OpenEditor(*list)->setObjectName(inspector + u'.' + item);
    };
}

std::function<void(QWidget &)> ReachedItem(const QString &inspector, const QString &item)
{
    return [inspector, item](QWidget &window) {
        if (EntrySweepTest::triesOtherWays()) {
            EditItem(inspector, item)(window);
            return;
        }
        auto *list = qobject_cast<PropertyList *>(EntrySweepTest::widgetOf(window, inspector));
        ASSERT_NE(list, nullptr) << inspector.toStdString() << " is no inspector";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The editor is looked up anew on each poll, since moving between items may
                // replace it.
                return list->selectedItemName().compare(item, Qt::CaseInsensitive) == 0 && OpenEditor(*list)
                    && OpenEditor(*list)->hasFocus();
            },
            3000))
            << "Enter went to " << list->selectedItemName().toStdString() << " for " << item.toStdString()
            << (OpenEditor(*list) ? ", in edit" : ", no editor");
        // After a failed wait, whatever editor is open still gets the name, and the case goes on.
        if (QLineEdit *editor = OpenEditor(*list))
            editor->setObjectName(inspector + u'.' + item);
    };
}

QStringList InspectorItems(const QWidget &window)
{
    QStringList items;
    // findChildren also descends into child dialogs, whose inspectors belong to another window and
    // are skipped here.
    for (const PropertyList *inspector : window.findChildren<PropertyList *>())
        if (inspector->window() == &window)
            CollectItems(*inspector, *inspector->invisibleRootItem(), items);
    return items;
}

EntryCase WithInspectorItemsCovered(EntryCase entryCase)
{
    QSet<QString> covered;
    // A field counts under its widget name alone or joined with its column: "a" with column "b"
    // covers "a.b". The lookup is case-sensitive, unlike the selection checks above.
    for (const EntryField &field : entryCase.fields)
        covered.insert(field.column.isEmpty() ? field.widget : field.widget + u'.' + field.column);
    for (const auto &[control, reason] : entryCase.notSwept)
        covered.insert(control);
    // The old open step is copied into the lambda before the assignment replaces it, so the new
    // step calls the old one and not itself.
    entryCase.open = [open = entryCase.open, covered, windowClass = entryCase.windowClass](EntrySweepTest &test) {
        QWidget *window = open(test);
        if (!window)
            return window;
        for (const QString &item : InspectorItems(*window)) {
            // EXPECT lets the loop run on, so one run reports every item without a case.
            EXPECT_TRUE(covered.contains(item))
                << windowClass << ": the inspector item " << item.toStdString() << " has no case";
        }
        return window;
    };
    return entryCase;
}

} // namespace EntrySweepDialogs
