#pragma once

#include <functional>

// The NumLock state of the keyboard, which the barcode lookup switches on while a code is typed
// on the number pad. A desktop program here can neither read nor set it (the window system keeps
// it), so by default the state reads as on and nothing is ever switched: the technician's
// keyboard stays as it is. A keyboard that can be asked is installed with SetNumLockKeyboard.

struct NumLockKeyboard
{
    std::function<bool()> isOn;
    std::function<void(bool on)> set;
};

// Installs the keyboard the two functions below use (tests); an empty one puts the default back.
void SetNumLockKeyboard(NumLockKeyboard keyboard);

// True when NumLock is on; true also where the state cannot be read.
bool IsNumLockOn();
// Switches NumLock when it differs from `on`; does nothing where it cannot be set.
void SetNumLock(bool on);
