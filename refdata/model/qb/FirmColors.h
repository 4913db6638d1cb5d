#pragma once
// Colours as one 32-bit number: red + 256 green + 65536 blue.
#include <QString>
#include <cstdint>
#include <optional>

namespace qb::firmcolors {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The lowest three bytes of a colour.
Rgb SplitColor(int32_t color);
// The colour of three components; each above 255 counts as 255.
int32_t PackColor(int red, int green, int blue);
// A component as typed: a number that is whole and not negative (blanks
// around it allowed), above 255 counting as 255; nullopt for anything else,
// an empty text included.
std::optional<int> ComponentOf(const QString& text);

} // namespace qb::firmcolors
