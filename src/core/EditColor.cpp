/*
 * Recolours an editor's background as focus comes and goes, through an event filter put on the
 * editor and on its direct children that accept focus.
 */
#include "core/EditColor.h"

#include "core/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>

QColor EditColor()
{
    // Windows orders the bytes blue, green, red: blue CA, green FF, red FF.
    return FromWindowsColor(0xCAFFFF);
}

namespace {

class FocusColour : public QObject
{
public:
    // The editor is the filter's parent, so it deletes the filter with itself.
    explicit FocusColour(QWidget &editor) : QObject(&editor), m_editor(editor) { }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            QPalette palette = m_editor.palette();
            palette.setColor(QPalette::Base,
                event->type() == QEvent::FocusIn ? EditColor() : QApplication::palette(&m_editor).color(QPalette::Base));
            m_editor.setPalette(palette);
        }
        // False lets the focus event continue to its receiver.
        return false;
    }

private:
    QWidget &m_editor;
};

} // namespace

void UseEditColorWhileFocused(QWidget &editor)
{
    auto *colour = new FocusColour(editor);
    editor.installEventFilter(colour);
    // The line edit of an editable box takes the focus itself.
    for (QWidget *child : editor.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(colour);
}
