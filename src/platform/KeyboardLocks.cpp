#include "platform/KeyboardLocks.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

using namespace Qt::StringLiterals;

namespace {

// The program's own connection to the X server, when it runs on one.
Display *xDisplay()
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The modifier NumLock locks (Mod2 in the usual key maps); 0 when no key of the map is NumLock.
unsigned numLockMask(Display *display)
{
    return XkbKeysymToModifiers(display, XK_Num_Lock);
}

} // namespace

std::optional<bool> DisplayNumLockState()
{
    Display *display = xDisplay();
    if (!display)
        return std::nullopt;
    const unsigned mask = numLockMask(display);
    XkbStateRec state {};
    if (mask == 0 || XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return (state.locked_mods & mask) != 0;
}

bool SwitchDisplayNumLock(bool on)
{
    Display *display = xDisplay();
    if (!display)
        return false;
    const unsigned mask = numLockMask(display);
    if (mask == 0 || !XkbLockModifiers(display, XkbUseCoreKbd, mask, on ? mask : 0))
        return false;
    // The keys that follow are read with the new state only once the server has it.
    XSync(display, False);
    return true;
}
