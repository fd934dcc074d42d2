/*
 * Tries the letter, function-key and digit ranges by offset, then the keypad operators, then
 * single keys; the first match wins, and both overloads share this path, so the range test below
 * can work on plain codes.
 */
#include "platform/VirtualKeys.h"

#include <QKeyEvent>

int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Relies on Qt numbering the letters in sequence: Qt::Key_C lies 2 past Qt::Key_A, giving 65 +
    // 2 = 67.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return VirtualKey::A + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VirtualKey::F1 + (qtKey - Qt::Key_F1);
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // The modifier alone separates the two digit blocks: 5 gives 101 on the keypad, 53 elsewhere.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? VirtualKey::Numpad0 : VirtualKey::Digit0) + (qtKey - Qt::Key_0);
    // Without the modifier these operators end as None; keypad keys not listed here, such as
    // Enter, go on to the next switch.
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk:
            return VirtualKey::Multiply;
        case Qt::Key_Plus:
            return VirtualKey::Add;
        case Qt::Key_Minus:
            return VirtualKey::Subtract;
        // The keypad's decimal key yields a period or a comma depending on the keyboard layout.
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VirtualKey::Decimal;
        case Qt::Key_Slash:
            return VirtualKey::Divide;
        default:
            break;
        }
    }
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VirtualKey::Back;
    case Qt::Key_Tab:
        return VirtualKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VirtualKey::Return;
    case Qt::Key_Escape:
        return VirtualKey::Escape;
    case Qt::Key_Space:
        return VirtualKey::Space;
    case Qt::Key_Left:
        return VirtualKey::Left;
    case Qt::Key_Up:
        return VirtualKey::Up;
    case Qt::Key_Right:
        return VirtualKey::Right;
    case Qt::Key_Down:
        return VirtualKey::Down;
    case Qt::Key_Delete:
        return VirtualKey::Delete;
    default:
        return VirtualKey::None;
    }
}

int VirtualKeyCode(const QKeyEvent &event)
{
    return VirtualKeyCode(event.key(), event.modifiers());
}

bool IsLetterOrNumpadKey(int virtualKey)
{
    return (virtualKey >= VirtualKey::A && virtualKey <= VirtualKey::Z)
        || (virtualKey >= VirtualKey::Numpad0 && virtualKey <= VirtualKey::Divide);
}
