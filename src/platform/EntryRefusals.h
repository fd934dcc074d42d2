#pragma once

#include "platform/ClientDataSet.h"

#include <QString>

// Typed values that the program does not take. A field refuses them with a message that says
// what may be typed, keeps the typed text for correction and stores nothing.

// The message of a date that is no date ("31.02.2026", letters).
QString BadDateMessage();

// The message of a text that is no number, for an integer or a decimal field.
QString BadNumberMessage(bool decimals);

// Why a date typed in the short date format is refused, or empty when it is taken (an empty text
// is no date and is taken).
QString DateTextRefusal(const QString &text);

// Why a number typed for a field of the type is refused, or empty when it is taken, as the field
// reads it (a decimal comma; an empty text is no number and is taken). A number must fit the
// field: `digits` is the room of the field's column before the decimal comma (0: the room of the
// type, 15 digits for a decimal number, which a double holds exactly, and 18 for an integer).
// Other field types take any text.
QString NumberTextRefusal(FieldType type, const QString &text, int digits = 0);

// Says why a typed value was refused (an error box).
void ShowRefusal(const QString &message);
