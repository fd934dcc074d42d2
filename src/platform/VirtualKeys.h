#pragma once

#include <Qt>

class QKeyEvent;

// The Windows virtual-key codes that the program's key rules are written in, and the one table
// that maps Qt's keys to them: letters, digits, the number pad, the function keys and a few
// others. The rules then compare codes, never Qt key values, so a range such as "65 to 90" means
// the letters whatever Qt numbers them.
namespace VirtualKey {
constexpr int None = 0;
constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Delete = 46;
constexpr int Digit0 = 48; // "0" to "9" of the main block: 48 to 57
constexpr int A = 65; // letters "A" to "Z": 65 to 90, shifted or not
constexpr int Z = 90;
constexpr int Numpad0 = 96; // number pad digits: 96 to 105
constexpr int Numpad9 = 105;
constexpr int Multiply = 106;
constexpr int Add = 107;
constexpr int Subtract = 109;
constexpr int Decimal = 110;
constexpr int Divide = 111;
constexpr int F1 = 112; // F1 to F24: 112 to 135
constexpr int F11 = 122;
constexpr int F12 = 123;
} // namespace VirtualKey

// The virtual-key code of a Qt key; keys of the number pad carry Qt::KeypadModifier. 0 for a key
// the table does not know.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
int VirtualKeyCode(const QKeyEvent &event);

// A letter (65 to 90) or a key of the number pad (96 to 111): what a rule on "the keys 65 to 122"
// means. The function keys F1 to F11 that share that range of codes are not among them.
bool IsLetterOrNumpadKey(int virtualKey);
