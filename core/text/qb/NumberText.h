#pragma once
// Numbers written the ways the console's windows and reports write them, in
// the workstation's locale (decimal sign and digit grouping).
#include "qb/Currency.h"

#include <QString>

namespace qb {

// The general form of a number: up to 15 significant digits, no trailing
// zeros, no grouping (10 / 3 gives 3.33333333333333, 4.995 stays 4.995).
QString GeneralNumberText(double value);
// A whole number with the digit grouping: 1000 gives 1,000 (halves rounded
// to the even one).
QString GroupedWholeText(double value);
// Four decimals, no grouping: 12.5 gives 12.5000.
QString FourDecimalText(double value);
QString FourDecimalText(Currency value);

} // namespace qb
