#pragma once

#include <QColor>
#include <QComboBox>
#include <QString>

#include <functional>

class ClientDataSet;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

// A push button of the program's windows: named as the window's component, its caption in the
// interface language, and never the default button, so that Enter stays with the control that
// has the focus (the windows give Enter their own meaning).
QPushButton *NamedButton(const QString &name, const QString &caption, QWidget *parent);

// A note that comes and goes as the user types (a warning beside a memo, the hint of a long name)
// keeps its room in the layout while it is hidden: the fields around it never move under the
// mouse of a user who types and clicks on.
void KeepRoomWhileHidden(QWidget &widget);

// A search edit's colour for the rows it finds: light red for none, light green for exactly one,
// white otherwise.
void ShowSearchMatchColour(QWidget &edit, int matches);

// A key in a search edit over a list: Up and Down move the list's row, Enter runs `take`; true
// when the key was one of them (it is used up).
bool HandleSearchEditKey(const QKeyEvent &key, ClientDataSet &list, const std::function<void()> &take);

// The magnifier of the searches: a picture drawn by the program, so it shows wherever it runs
// (no font needs to have a symbol for it). A click on it is the window's to handle.
QLabel *MagnifierLabel(const QString &name, QWidget *parent);

// A drop-down list that, standing on its item 0, shows a placeholder text in the box in the
// placeholder's colour instead of the item's text (the filters of the job list show what they
// filter while they filter nothing).
class FilterComboBox : public QComboBox
{
public:
    explicit FilterComboBox(QWidget *parent = nullptr) : QComboBox(parent) { }

    void setPlaceholder(const QString &text, const QColor &colour);
    // The text the box shows: the placeholder on item 0, else the item's text.
    QString shownText() const;

    // Never narrower than the placeholder and every item need: a filter always shows what it says.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_placeholder;
    QColor m_placeholderColour;
};
