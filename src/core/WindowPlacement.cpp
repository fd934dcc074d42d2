#include "core/WindowPlacement.h"

#include "platform/Dialogs.h"
#include "platform/KeyboardLocks.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int EdgeTolerance = 4;
constexpr int DefaultMinimumWidth = 800;
constexpr int DefaultMinimumHeight = 600;
// Where the frame of a hidden window stands: set when it is hidden for a window it opened and
// when it is placed while hidden. Qt knows neither while the window is hidden: once the window
// manager has let go of it, its frame is gone and its position may read as the frame's.
constexpr char HiddenFrameProperty[] = "xwHiddenFrame";

// The NumLock the program last asked for, where the platform keeps the key's state to itself.
bool numLockOn = true;

// The decoration the window manager gives the program's windows, as last seen on a framed one.
QMargins knownDecoration;

QRect WorkAreaOf(const QWidget *widget)
{
    QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool IsNormalWindow(const QWidget &form)
{
    return !form.isMaximized() && !form.isFullScreen() && !form.isMinimized();
}

// The window frame around the client area; zero before the window manager has framed it (and,
// often, once it has let go of a hidden window).
QMargins FrameMargins(const QWidget &form)
{
    // A shown window asks the window system: QWidget::frameGeometry() keeps the frame it last
    // saw moving, which a window hidden and shown again in place has lost (it reads as no frame,
    // and a window centred over it would stand half a frame off).
    const QWindow *window = form.windowHandle();
    const QRect frame = form.frameGeometry();
    const QRect client = form.geometry();
    const QMargins margins = window && form.isVisible() ? window->frameMargins()
                                                        : QMargins { client.left() - frame.left(), client.top() - frame.top(),
                                                              frame.right() - client.right(), frame.bottom() - client.bottom() };
    if (!margins.isNull() && form.isVisible() && IsNormalWindow(form))
        knownDecoration = margins;
    return margins;
}

QRect FrameRect(const QWidget &form)
{
    return form.geometry().marginsAdded(FrameMargins(form));
}

// The frame a form has, or, for a form the window manager has not framed (or no longer frames),
// the one it gets when shown: the decoration of a normal window, its owner's or the last one
// seen, the program's windows all being decorated alike. Counting no frame would place the new
// form's frame where its client area belongs, half a frame off every time a window takes the
// place of another; a maximised window has a frame of its own (no borders) and is no pattern.
QMargins ExpectedFrameMargins(const QWidget &form, const QWidget *owner)
{
    const QMargins margins = FrameMargins(form);
    if (!margins.isNull() || form.isVisible())
        return margins;
    if (owner && IsNormalWindow(*owner)) {
        const QMargins ownerMargins = FrameMargins(*owner);
        if (!ownerMargins.isNull())
            return ownerMargins;
    }
    return knownDecoration;
}

// The frame rectangle the form has, or returns to when it is maximised. Only its size counts
// for a hidden form.
QRect NormalFrameRect(const QWidget &form, const QWidget *owner = nullptr)
{
    const QRect client = form.isMaximized() ? form.normalGeometry() : form.geometry();
    return client.marginsAdded(ExpectedFrameMargins(form, owner));
}

// Where the owner's frame stands: as the window manager shows it, or, for a hidden owner, where
// it was left or placed.
QRect OwnerFrame(const QWidget &owner)
{
    if (!owner.isVisible()) {
        const QRect hidden = owner.property(HiddenFrameProperty).toRect();
        if (hidden.isValid())
            return QRect(hidden.topLeft(), NormalFrameRect(owner).size());
    }
    return FrameRect(owner);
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

// A form not shown yet takes the size it will show at (Qt adjusts a window to its contents when
// it is first shown): a form centred at another size would stand off centre, or partly off the
// screen, once it shows.
void SettleSize(QWidget &form)
{
    if (!form.isVisible() && !form.testAttribute(Qt::WA_Resized) && !form.isMaximized())
        form.adjustSize();
}

// A form larger than the work area shrinks to it, as far as its minimum size lets it, so that
// the placement can keep it inside.
void FitIntoWorkArea(QWidget &form, const QRect &workArea, const QMargins &margins)
{
    const QSize room = workArea.size().shrunkBy(margins);
    const QSize client = form.size();
    const QSize fitted = client.boundedTo(room).expandedTo(form.minimumSize());
    if (fitted != client && room.isValid())
        form.resize(fitted);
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
    SettleSize(form);
    if (!maximized)
        FitIntoWorkArea(form, workArea, ExpectedFrameMargins(form, owner));
    // move() places the frame, so the form is centred by its frame too.
    const QRect frame = NormalFrameRect(form, owner);
    const QRect ownerRect = owner ? OwnerFrame(*owner) : workArea;
    const QRect placed = CenteredFormRect(workArea, frame, form.minimumSize(), maximized, ownerRect);
    if (!maximized) {
        MoveFrameTo(form, placed.topLeft());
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
        form.resize(form.width(), OwnerFrame(*owner).height() - margins.top() - margins.bottom());
    }
    CenterForm(form, owner);
}

void MoveFrameTo(QWidget &window, const QPoint &frameTopLeft)
{
    if (window.isVisible() || !window.testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        // move() places the frame of a window shown, or shown for the first time.
        window.move(frameTopLeft);
        return;
    }
    // A window hidden after it was shown has lost its frame, and move() would put its client
    // area where the frame belongs: it shows a title bar lower and a border to the right. Its
    // client area is placed inside the frame it gets back.
    const QMargins margins = ExpectedFrameMargins(window, nullptr);
    window.setGeometry(QRect(frameTopLeft + QPoint(margins.left(), margins.top()), window.size()));
    window.setProperty(HiddenFrameProperty, QRect(frameTopLeft, NormalFrameRect(window).size()));
}

bool HideOpener(QWidget &opener)
{
    if (!opener.isVisible() || !MayGiveWay(opener))
        return false;
    // Read while the window manager still frames it.
    opener.setProperty(HiddenFrameProperty, FrameRect(opener));
    SetGivenWay(opener, true);
    opener.hide();
    return true;
}

void ShowOpenerAgain(QWidget &opener)
{
    if (!HasGivenWay(opener))
        return;
    SetGivenWay(opener, false);
    // Qt keeps the client area where it was (or where MoveFrameTo put it meanwhile), and the
    // window manager frames it around it again.
    if (!opener.isVisible())
        opener.show();
}

bool HiddenOpener::hide(QWidget *opener)
{
    if (m_opener || !opener || !HideOpener(*opener))
        return false;
    m_opener = opener;
    return true;
}

void HiddenOpener::hideFor(const QDialog &dialog)
{
    hide(dialog.parentWidget());
}

void HiddenOpener::showAgain()
{
    QWidget *opener = m_opener.data();
    m_opener.clear();
    if (opener)
        ShowOpenerAgain(*opener);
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
    return DisplayNumLockState().value_or(numLockOn);
}

void SetNumLock(bool on)
{
    if (on != IsNumLockOn())
        SwitchDisplayNumLock(on);
    numLockOn = on;
}
