#pragma once
// The text forms the console has always shown for numbers, dates and times,
// written straight from digits and fields.
#include <QString>

namespace ado::detail {

// The general form of a number: `precision` significant digits at most,
// halves away from zero, no trailing zeros; the exponent form below 0.0001
// and from 10^precision on ("1.5E-07", "1E+20", with `exponentMark`);
// "nan", "inf", "-inf"; a zero of either sign is "0".
QString generalNumberText(double value, int precision = 15, char exponentMark = 'E');
// The general form of the number a decimal text reads as, the text as the
// server writes it ("-12.3400", "1.5e-07"); `read` reads the number when the
// digits alone do not tell.
QString decimalNumberText(const char* text, int length, double (*read)(const char*, int));

// The general form of a date and time: M/d/yyyy h:mm:ss AM|PM, without the
// date on 12/30/1899 and without the time at midnight.
QString generalDateText(int year, int month, int day, int msecsOfDay);
// h:mm:ss AM|PM
QString timeOfDayText(int msecsOfDay);

} // namespace ado::detail
