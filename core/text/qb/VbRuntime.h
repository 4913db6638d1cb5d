#pragma once
#include "qb/Currency.h"
#include "qb/CurrentError.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace qb {

// Run-time error numbers the console's own code raises.
enum VbError : int32_t {
    vbErrInvalidCall = 5,
    vbErrOverflow = 6,
    vbErrSubscript = 9,
    vbErrTypeMismatch = 13,
    vbErrInvalidNull = 94,
    vbErrDuplicateKey = 457,
};

// The line break of the console's texts.
inline const QString kCrLf = QStringLiteral("\r\n");

// The error with its usual description.
RuntimeError VbRuntimeError(int32_t number);
[[noreturn]] void Raise(int32_t number);

// Removes leading and trailing blanks (the space character only).
QString Trim(const QString& text);
// Every piece between separators, empty ones included; an empty text gives none.
QStringList Split(const QString& text, const QString& separator);

// The text reads as one finite number: blanks around it, a sign, digits with
// at most one ".", an exponent. An empty text is not numeric.
bool IsNumeric(const QString& text);

// A whole number written in decimal (blanks around it and a sign allowed);
// raises Type mismatch for anything else and Overflow outside 32 bits.
int32_t CLng(const QString& text);

// A numeric text (IsNumeric) as a double; raises Type mismatch for any other.
double CDbl(const QString& text);
// A numeric text (IsNumeric) as an exact amount, decimals beyond the fourth
// rounded half away from zero; raises Type mismatch for any other text and
// Overflow beyond the range of an amount.
Currency CCur(const QString& text);

// Banker's rounding of a double to a whole number (halves to the even one).
double RoundHalfEven(double value);
// A numeric text as a 16-bit whole number, halves rounded to the even one;
// raises Type mismatch for a text that is not numeric, Overflow outside
// -32768 to 32767.
int16_t CInt(const QString& text);

// The number a text begins with, blanks skipped ("12abc" gives 12, "abc" 0).
double Val(const QString& text);
// The same number as an exact amount (decimals beyond the fourth rounded
// half away from zero); beyond the range, the end of the range on its side.
Currency ValCurrency(const QString& text);

} // namespace qb
