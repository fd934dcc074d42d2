/*
 * Reads and switches NumLock through one replaceable keyboard shared by the whole program.
 */
#include "platform/NumLock.h"

namespace {

NumLockKeyboard &keyboard()
{
    static NumLockKeyboard installed;
    return installed;
}

} // namespace

void SetNumLockKeyboard(NumLockKeyboard replacement)
{
    keyboard() = std::move(replacement);
}

bool IsNumLockOn()
{
    return keyboard().isOn ? keyboard().isOn() : true;
}

void SetNumLock(bool on)
{
    // Without isOn the state counts as on, so only a call with false reaches set.
    if (IsNumLockOn() != on && keyboard().set)
        keyboard().set(on);
}
