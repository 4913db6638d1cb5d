/*
 * Converts between a colour number with red in its lowest byte and the three components, and reads
 * one component from text.
 */
#include "qb/FirmColors.h"

#include "qb/VbRuntime.h"

#include <algorithm>
#include <cmath>

namespace qb::firmcolors {

Rgb SplitColor(int32_t color) {
    const auto bits = static_cast<uint32_t>(color);
    return {static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
            static_cast<int>((bits >> 16) & 0xFF)};
}

int32_t PackColor(int red, int green, int blue) {
    auto clamp = [](int value) { return std::clamp(value, 0, 255); };
    return clamp(red) + 256 * clamp(green) + 65536 * clamp(blue);
}

// Text that is not a number, a negative or a fraction gives no value; larger whole numbers are
// capped, so 300 becomes 255.
std::optional<int> ComponentOf(const QString& text) {
    if (!IsNumeric(text))
        return std::nullopt;
    const double value = text.trimmed().toDouble();
    if (value < 0 || value != std::floor(value))
        return std::nullopt;
    return static_cast<int>(std::min(value, 255.0));
}

} // namespace qb::firmcolors
