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

// A number text of RateNumber as the number it stands for, exactly, without
// a binary fraction in between: no "+", no needless zeros, decimals beyond
// `decimals` rounded half away from zero as the database rounds them
// ("+012.50" gives "12.5"; "1.23456" with 4 decimals "1.2346").
QString ExactNumberText(const QString& number, int decimals);

// The liquidity code of a "Liquidity" cell: "Add" and "Non-Billable" A,
// "Remove" and "Billable" R, "N/A" N (letter case counts); any other text
// unchanged.
QString LiquidityCode(const QString& cell);

} // namespace qb::rates

namespace qb {

// A typed rate or amount as the number sent to the database; a text that is
// none raises Type mismatch, as the conversion always did.
QString RateNumberOrRaise(const QString& text);

} // namespace qb
