#include "platform/WindowFrames.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

void UseFixedDialogFrame(QWidget &window)
{
    window.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The window manager offers neither resizing nor maximising to a window whose smallest and
    // largest sizes are one.
    if (QLayout *layout = window.layout(); layout && !window.testAttribute(Qt::WA_Resized))
        layout->setSizeConstraint(QLayout::SetFixedSize);
    else
        window.setFixedSize(window.size());
}

int CaptionFrameWidth(const QString &caption)
{
    // Title bars draw their caption bold, in the font of window titles or else the program's own;
    // the icon, the minimise, maximise and close buttons and their paddings take some 112 pixels.
    constexpr int IconAndButtons = 112;
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(caption) + IconAndButtons;
}
