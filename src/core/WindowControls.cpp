#include "core/WindowControls.h"

#include "core/Translation.h"

#include "platform/ClientDataSet.h"

#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>

QPushButton *NamedButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(TranslateUiText(caption), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void ShowSearchMatchColour(QWidget &edit, int matches)
{
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base,
        matches == 0       ? QColor(255, 240, 240)
            : matches == 1 ? QColor(240, 255, 240)
                           : QColor(Qt::white));
    edit.setPalette(palette);
}

bool HandleSearchEditKey(const QKeyEvent &key, ClientDataSet &list, const std::function<void()> &take)
{
    switch (key.key()) {
    case Qt::Key_Up:
        list.Prior();
        return true;
    case Qt::Key_Down:
        list.Next();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        take();
        return true;
    default:
        return false;
    }
}
