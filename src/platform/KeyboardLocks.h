#pragma once

#include <optional>

// The keyboard's NumLock as the window system holds it. On X11 (the xcb platform) it is read and
// switched through XKB; other platforms (offscreen, Wayland) give a program no way to do either.

// Whether NumLock is on; nullopt where the platform cannot tell.
std::optional<bool> DisplayNumLockState();

// Locks or unlocks NumLock; false where the platform cannot switch it.
bool SwitchDisplayNumLock(bool on);
