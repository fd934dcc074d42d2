#include "core/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int EdgeTolerance = 4;
constexpr int DefaultMinimumWidth = 800;
constexpr int DefaultMinimumHeight = 600;

bool numLockOn = true;

QRect WorkAreaOf(const QWidget *widget)
{
    QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window frame around the client area; zero before the window manager has framed it.
QMargins FrameMargins(const QWidget &form)
{
    const QRect frame = form.frameGeometry();
    const QRect client = form.geometry();
    return { client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom() };
}

// The frame a form has, or, for a form the window manager has not framed yet, the one it will
// get: the decoration of its owner, the program's windows all being decorated alike. Counting no
// frame would place the new form's frame where its client area belongs, half a frame off every
// time a window takes the place of another.
QMargins ExpectedFrameMargins(const QWidget &form, const QWidget *owner)
{
    const QMargins margins = FrameMargins(form);
    if (margins.isNull() && !form.isVisible() && owner)
        return FrameMargins(*owner);
    return margins;
}

// The frame rectangle the form has, or returns to when it is maximised.
QRect NormalFrameRect(const QWidget &form, const QWidget *owner = nullptr)
{
    const QRect client = form.isMaximized() ? form.normalGeometry() : form.geometry();
    return client.marginsAdded(ExpectedFrameMargins(form, owner));
}

void SetFrameRect(QWidget &form, const QRect &frame)
{
    const QMargins margins = FrameMargins(form);
    form.move(frame.topLeft());
    form.resize(frame.size().shrunkBy(margins));
}

bool IsSizeable(const QWidget &form)
{
    return form.minimumHeight() != form.maximumHeight()
        && !form.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace

QColor FromWindowsColor(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QRect CenteredFormRect(
    const QRect &workArea, const QRect &form, const QSize &minimumSize, bool maximized, const QRect &owner)
{
    int width = form.width();
    int height = form.height();
    int left = 0;
    int top = 0;
    if (maximized) {
        width = minimumSize.width() != 0 ? minimumSize.width() : DefaultMinimumWidth;
        height = minimumSize.height() != 0 ? minimumSize.height() : DefaultMinimumHeight;
        left = workArea.left() + (workArea.width() - width) / 2;
        top = workArea.top() + (workArea.height() - height) / 2;
    } else {
        left = owner.left() + (owner.width() - width) / 2;
        top = owner.top() + (owner.height() - height) / 2;
    }

    if (left + width > workArea.width() + EdgeTolerance)
        left = workArea.width() - width;
    if (left < workArea.left() - EdgeTolerance)
        left = workArea.left();
    if (top + height > workArea.height() + EdgeTolerance)
        top = workArea.height() - height;
    if (top < workArea.top() - EdgeTolerance)
        top = workArea.top();
    return { left, top, width, height };
}

void CenterForm(QWidget &form, const QWidget *owner)
{
    const QRect workArea = WorkAreaOf(owner);
    const bool maximized = form.isMaximized();
    // move() places the frame, so the form is centred by its frame too.
    const QRect frame = NormalFrameRect(form, owner);
    const QRect ownerRect = owner ? owner->frameGeometry() : workArea;
    const QRect placed = CenteredFormRect(workArea, frame, form.minimumSize(), maximized, ownerRect);
    if (!maximized) {
        form.move(placed.topLeft());
        return;
    }
    // Qt keeps the rectangle a maximised window returns to as the geometry it had when it was
    // maximised; so it is set in the normal state and the window maximised again. A hidden form
    // stays hidden through this.
    const Qt::WindowStates states = form.windowState();
    form.setWindowState(states & ~Qt::WindowMaximized);
    form.setGeometry(placed);
    form.setWindowState(states);
}

void MatchHeightAndCenter(QWidget &form, const QWidget *owner)
{
    if (owner && IsSizeable(form)) {
        // Counting no frame for a form not framed yet would make it taller by the frame at
        // every page change.
        const QMargins margins = ExpectedFrameMargins(form, owner);
        form.resize(form.width(), owner->frameGeometry().height() - margins.top() - margins.bottom());
    }
    CenterForm(form, owner);
}

QRect SizeLimitedMaximizeRect(const QRect &workArea, const QRect &form, int minimumHeight)
{
    if (form.height() < workArea.height())
        return { std::max(0, workArea.left()), std::max(0, workArea.top()), form.width(), workArea.height() };
    return { (workArea.width() - form.width()) / 2, form.top() + (form.height() - minimumHeight) / 2, form.width(),
        minimumHeight };
}

bool HandleSizeLimitedMaximize(QWidget &form)
{
    if (form.maximumWidth() >= QWIDGETSIZE_MAX)
        return false;
    const QRect frame = NormalFrameRect(form);
    const QMargins margins = FrameMargins(form);
    // A window without a height constraint keeps the height its contents need.
    const int minimumClient = form.minimumHeight() > 0 ? form.minimumHeight() : form.minimumSizeHint().height();
    const int minimumHeight = std::max(1, minimumClient) + margins.top() + margins.bottom();
    const QRect target = SizeLimitedMaximizeRect(WorkAreaOf(&form), frame, minimumHeight);
    form.setWindowState(form.windowState() & ~Qt::WindowMaximized);
    SetFrameRect(form, target);
    return true;
}

void HandleMinimize(QWidget &form)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window != &form && window->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            window->showMinimized();
    }
    form.showMinimized();
}

bool IsNumLockOn()
{
    return numLockOn;
}

void SetNumLock(bool on)
{
    numLockOn = on;
}
