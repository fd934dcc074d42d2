#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class QDialog;

// Placement of windows over their opener inside the screen's work area, the maximise and
// minimise rules of windows with a width limit, and the NumLock state.

// A colour stored the Windows way, as an integer 0x00BBGGRR.
QColor FromWindowsColor(int bgr);

// Where CenterForm puts a form, in frame coordinates. A maximised form is centred in the work
// area at its minimum size (800 x 600 for a constraint of 0); any other form over its owner. The
// result is kept inside the work area with 4 pixels of tolerance, the right and bottom limits
// being the work area's width and height.
QRect CenteredFormRect(
    const QRect &workArea, const QRect &form, const QSize &minimumSize, bool maximized, const QRect &owner);

// Places the form over its owner (the work area when there is none) inside the work area of the
// owner's screen. A maximised form keeps its state; the rectangle becomes the one it returns to.
// A form not shown yet is first given the size it shows at. A form larger than the work area is
// made no larger than it, as far as its minimum size lets it.
void CenterForm(QWidget &form, const QWidget *owner);

// A sizeable form first takes the owner's height, then it is centred over the owner.
void MatchHeightAndCenter(QWidget &form, const QWidget *owner);

// Puts the window's frame (the window manager's title bar and borders) at the point, shown or
// hidden: a hidden window shows there.
void MoveFrameTo(QWidget &window, const QPoint &frameTopLeft);

// Hides a window while a window it opened works, remembering where its frame stands; false (and
// nothing done) for a window not shown, or for a dialog whose exec() runs, which a hide would end.
bool HideOpener(QWidget &opener);
// Shows a window that HideOpener hid again, with its frame at the place it was left at (or was
// placed at meanwhile); a window HideOpener did not hide stays as it is.
void ShowOpenerAgain(QWidget &opener);

// The window a window was opened over, hidden while that window works and shown again when it
// is done (in a dialog's showEvent and hideEvent), or for a scope.
class HiddenOpener
{
public:
    HiddenOpener() = default;
    explicit HiddenOpener(QWidget *opener) { hide(opener); }
    ~HiddenOpener() { showAgain(); }
    HiddenOpener(const HiddenOpener &) = delete;
    HiddenOpener &operator=(const HiddenOpener &) = delete;

    // Hides the opener, unless one is hidden already.
    bool hide(QWidget *opener);
    // The dialog's parent is its opener.
    void hideFor(const QDialog &dialog);
    void showAgain();
    // The opener hidden now, or nullptr.
    QWidget *opener() const { return m_opener.data(); }

private:
    QPointer<QWidget> m_opener;
};

// Where a width-limited window goes when the user maximises it, in frame coordinates: one shorter
// than the work area grows to the work area's full height at its top left; one already that high
// shrinks to `minimumHeight` about its middle, horizontally centred by the work area's width.
QRect SizeLimitedMaximizeRect(const QRect &workArea, const QRect &form, int minimumHeight);

// Undoes a maximise of a form with a maximum width and applies SizeLimitedMaximizeRect; returns
// false (nothing done) for a form without a width limit. Such windows call it from their
// changeEvent() on a state change to maximised: the undo itself changes the state back to normal,
// so the handler is not entered a second time.
bool HandleSizeLimitedMaximize(QWidget &form);

// Minimises every visible top-level window of the program, the form among them.
void HandleMinimize(QWidget &form);

// The keyboard's NumLock: read and switched on the X display; where the platform allows neither
// (offscreen, Wayland), the state the program last asked for (on at start).
bool IsNumLockOn();
void SetNumLock(bool on);
