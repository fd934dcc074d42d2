#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Real input on the X display for the tests under a window manager (tests/desktop): the keys and
// the mouse go through the X server and the window manager to the program, as a user's do.

// Why a test of the X display cannot run here: no X display, or the first of the tools that is
// not installed; empty when it can.
QString DesktopTestSkipReason(const QStringList &tools);

// Runs a tool of the X display to its end while the program's events go on, as they do while a
// user types, then waits until the program has handled what the tool sent (SettleDisplayInput).
// A tool that fails fails the test.
bool RunTool(const QString &program, const QStringList &arguments, const QByteArray &input = {});

// Waits until the input sent to the display so far has reached the program and the program has
// handled it and what it posted on the way: an X round trip, then the events processed. Done after
// every tool; what the window manager does in turn (a window activated) still takes a wait for it.
void SettleDisplayInput();

// Starts xdotool with the arguments of each command in turn and returns at once, so that a modal
// window's own event loop takes the input; the tool ends on its own.
void StartXdotool(const QList<QStringList> &commands);
// Waits (a few seconds at most) until the commands started so are done.
void WaitForStartedXdotool();

// Keys and text typed on the display (xdotool names: "Return", "Tab", "ctrl+a"); `delay` is the
// pause between two keys in milliseconds.
void PressKeysOnDisplay(const QStringList &keys);
void TypeOnDisplay(const QString &text, int delay = 30);
// A click of the mouse button (1 left, 4 and 5 the wheel) at a point of the widget. It is a click
// of its own: where it would make a double click with the last click sent here, it waits until
// the double-click time has passed.
void ClickOnDisplay(const QWidget &widget, const QPoint &point, int button = 1);
void ClickOnDisplay(const QWidget &widget, int button = 1);
// Two clicks of the left button at a point of the widget, within the double-click time.
void DoubleClickOnDisplay(const QWidget &widget, const QPoint &point);
// A click of the button at the point of the screen now would be the second click of a double
// click with the last click sent by the functions above.
bool WouldMakeDoubleClick(const QPoint &global, int button = 1);

// The NumLock of the display's keyboard as the X server shows it (xset); nullopt when xset cannot
// tell. Switched by a press of the key where it is not as wanted; false when that fails.
std::optional<bool> DisplayNumLock();
bool SwitchDisplayNumLockByKey(bool on);

// The keyboard layout of the display switched for the test (setxkbmap) and back at the end.
class DisplayKeyboardLayout
{
public:
    explicit DisplayKeyboardLayout(const QString &layout);
    ~DisplayKeyboardLayout();
    DisplayKeyboardLayout(const DisplayKeyboardLayout &) = delete;
    DisplayKeyboardLayout &operator=(const DisplayKeyboardLayout &) = delete;

    bool isSet() const { return m_set; }

private:
    static void GiveKeylessLettersAKey();

    QByteArray m_before;
    bool m_set = false;
};

// Runs the steps inside the application's own message loop, where the program runs, and tells
// whether the application was asked to end on the way (its end is held off, so the steps go on).
bool ProgramEndedDuring(const std::function<void()> &steps);
