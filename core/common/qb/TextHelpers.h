#pragma once
#include <QString>
#include <cstdint>

namespace qb {

// A run of n blanks; empty for 0 or less.
QString PadSpaces(int16_t n);

// A dotted IPv4 address: four pieces, each a whole number 0..255 (blanks
// around a piece and leading zeros are accepted).
bool IsValidIP(const QString& text);

} // namespace qb
