#include "core/WindowControls.h"

#include "core/Translation.h"

#include <QPushButton>

QPushButton *NamedButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(TranslateUiText(caption), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}
