#pragma once

#include <QByteArrayView>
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
// The same text for a number written in plain decimal digits ("250", "-0.12", "1.50"), made from
// the digits themselves: a number of up to 15 significant digits comes back from a double as the
// same digits, so it need not be converted there and back. A null text for every other writing
// (an exponent, a "+", blanks, more digits, a form FloatToStr would give with an exponent).
QString FloatToStrOfDecimal(QByteArrayView digits);

// Reads a number with a decimal comma (a decimal point is not accepted). Throws ConvertError.
double StrToFloat(const QString &text);
std::optional<double> TryStrToFloat(const QString &text);

// Reads a whole number (leading and trailing blanks allowed). Throws ConvertError.
qint64 StrToInt(const QString &text);
std::optional<qint64> TryStrToInt(const QString &text);

// Rounds half to even at the given number of decimals ("banker's rounding").
double RoundHalfEven(double value, int decimals);
