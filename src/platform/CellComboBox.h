#pragma once

#include <QComboBox>

class QKeyEvent;
class QMouseEvent;

// An editable box keeps its text as the user typed it: nothing is completed into an item while
// typing, an item that differs only in letter case is not taken for the text, and nothing typed
// is added to the list.
void KeepTypedText(QComboBox &box);

// The in-place editor of a DataGrid's combo column (editable ones keep their typed text, see
// KeepTypedText).
//
// Its list dropped down by the program (dropDownForTyping) leaves the keys to the cell: what the
// user types goes into the box's edit, and the list only follows it, showing the first item that
// begins with it. Enter closes the list and goes on to the window as it does without a list
// (the grid walks on); it takes an item only when one was chosen in the list with the arrow keys.
// A list without an edit is searched by the letters typed, and Enter takes the item found. A list
// the user opens himself (the arrow, F4, Alt+Down) is the box's own; on a box without an item of
// its own (an empty cell) it has none chosen, and Enter there chooses none.
class CellComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CellComboBox(QWidget *parent = nullptr);

    // Drops the list down for typing through it (above).
    void dropDownForTyping();
    // The list is down, dropped by the program.
    bool typesThroughList() const;

    // The list drops down at least as wide as its longest item, however narrow the cell.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool listKeyPress(const QKeyEvent &key);
    void listEnter(const QKeyEvent &key);
    void followTypedText();

    bool m_typing = false; // the list was dropped by the program
    bool m_chosen = false; // an item was chosen in the list with the keys
    int m_followRow = -1; // the first item that begins with the typed text
    int m_measuredItems = -1; // the number of items the list's width was measured for
};

// Drops the box's list down for typing through it when it is a CellComboBox, else as the box
// drops it.
void DropDownForTyping(QComboBox &box);
