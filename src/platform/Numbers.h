#pragma once

#include <QString>
#include <optional>

// Numbers as the program shows and reads them: decimal comma, a plain blank between thousands.

// Formats with a mask of "0" (digit), "#" (digit when significant), "." (decimal comma), a blank or
// "," among the integer digits (thousands in groups of three), quoted literals and up to three
// sections "positive;negative;zero". Halves are rounded away from zero. Examples: "0.00",
// "# ##0", "### ##0.00".
QString FormatFloat(const QString &mask, double value);

// The shortest general form with up to 15 significant digits: 2,5 ; 1E20 ; -0,001.
QString FloatToStr(double value);

// Reads a number with a decimal comma (a decimal point is not accepted). Throws ConvertError.
double StrToFloat(const QString &text);
std::optional<double> TryStrToFloat(const QString &text);

// Reads a whole number (leading and trailing blanks allowed). Throws ConvertError.
qint64 StrToInt(const QString &text);
std::optional<qint64> TryStrToInt(const QString &text);

// Rounds half to even at the given number of decimals ("banker's rounding").
double RoundHalfEven(double value, int decimals);
