#pragma once
// Rules of the Rates section that need no window: how a rate text reads as a
// number and which liquidity code a row is saved and copied with.
#include <QString>
#include <optional>

namespace qb::rates {

// A rate text as a number: blanks around it, an optional sign, digits with at
// most one "." as the decimal sign; no grouping, no exponent, whatever the
// workstation's locale. The trimmed text, or nullopt (an empty text too).
std::optional<QString> RateNumber(const QString& text);

// The liquidity code of a "Liquidity" cell: "Add" and "Non-Billable" A,
// "Remove" and "Billable" R, "N/A" N (letter case counts); any other text
// unchanged.
QString LiquidityCode(const QString& cell);

} // namespace qb::rates
