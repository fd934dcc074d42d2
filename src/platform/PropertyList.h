#pragma once

#include <QHash>
#include <QPointer>
#include <QTreeWidget>

#include <functional>

class ClientDataSet;

// A list of caption and value items under group rows, edited in place. Bound to a dataset, each
// item shows a field of the current row by its name, and an edit writes the field (Edit, set,
// Post); unbound, the items hold plain texts. Group rows cannot be edited, and the arrow keys and
// Tab step over them.
class PropertyList : public QTreeWidget
{
    Q_OBJECT

public:
    enum Column { CaptionColumn = 0, ValueColumn = 1 };

    explicit PropertyList(QWidget *parent = nullptr);

    // Binds the items to the dataset's current row (nullptr: unbound, the texts stay as they are).
    void setDataSet(ClientDataSet *dataSet);
    ClientDataSet *dataSet() const { return m_dataSet; }

    // Enter in an item's editor writes it and goes on to edit the next item, as Tab does (the
    // walk of a form's fields); else the edit ends on the item.
    void setEnterMovesOn(bool on);

    QTreeWidgetItem *addGroup(const QString &caption);
    // `name` is the field of a bound inspector and any unique key of an unbound one; names compare
    // without regard to case. A null group puts the item at the top level.
    QTreeWidgetItem *addItem(QTreeWidgetItem *group, const QString &name, const QString &caption);
    QTreeWidgetItem *item(const QString &name) const;
    static QString itemName(const QTreeWidgetItem *item);
    static bool isGroup(const QTreeWidgetItem *item);

    // Makes the item the current one; false for an unknown name or a group.
    bool selectItem(const QString &name);
    QString selectedItemName() const;
    // Puts the current item into editing.
    void editSelectedItem();

    // The text the item shows; empty for an unknown name.
    QString value(const QString &name) const;
    // Bound: writes the field (Edit, set, Post); a text the field cannot take is refused and the
    // item shows the stored value again. Unbound: the item's text.
    void setValue(const QString &name, const QString &text);
    // The most characters the item's editor takes: the size of its text field, 0 for no limit.
    int maxLength(const QString &name) const;
    // Shows the fields of the current row again.
    void refresh();

    // Called with each in-place editor right after it is made, with the item's name.
    std::function<void(QWidget *editor, const QString &name)> editorCreated;
    // Called with every inspector's in-place editor after editorCreated: the program's input limiter.
    static inline std::function<void(PropertyList &inspector, QWidget *editor, const QString &name)> editorHook;

    using QTreeWidget::edit;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // Editing a caption edits the value beside it.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void showValue(QTreeWidgetItem *item);
    QTreeWidgetItem *nearestItem(QTreeWidgetItem *from, bool downFirst) const;
    int boundField(const QString &name) const;

    QPointer<ClientDataSet> m_dataSet;
    QHash<QString, QTreeWidgetItem *> m_items; // by lower-case name
};
