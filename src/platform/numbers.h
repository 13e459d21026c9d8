#pragma once

// Numbers as the text boxes show them and as the program stores them. Reading and writing use
// the user's locale (QLocale()), so 2.5 reads and shows as "2,5" where the decimal separator is
// a comma. Every conversion that can lose the value throws vemora::Failure instead of wrapping.

#include <QString>
#include <cstdint>

namespace vemora {

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double value);

// Checked narrowing. The integer forms round half to even first; NaN and values beyond the
// target's range fail.
std::int16_t toInt16(double value);
std::int32_t toInt32(double value);
float toSingle(double value);  // beyond the 32-bit real range (or NaN) fails
double checkedDiv(double numerator, double denominator);  // a zero denominator fails

// Text in the user's number format -> number. Surrounding blanks are allowed; an empty text or
// anything that is not a number fails.
double parseReal(const QString& text);
float parseSingle(const QString& text);
std::int16_t parseInt16(const QString& text);
std::int32_t parseInt32(const QString& text);

// The general number form: at most 7 (32-bit) or 15 (64-bit) significant digits, no trailing
// zeros, the locale's decimal separator, and the exponent form ("1,234568E+07") only where the
// plain form would need more digits than that or a value below 1E-4 would start with zeros.
QString formatSingle(float value);
QString formatDouble(double value);
QString formatInt(long long value);

}  // namespace vemora
