/*
 * Picks text colours that stay readable on a fill by comparing relative luminances as WCAG does,
 * ignoring alpha.
 */
#include "qb/Colours.h"

#include <algorithm>
#include <cmath>

namespace qb {

namespace {

double linearChannel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.red()) + 0.7152 * linearChannel(rgb.green()) +
           0.0722 * linearChannel(rgb.blue());
}

} // namespace

double ContrastRatio(const QColor& one, const QColor& other) {
    const double a = relativeLuminance(one), b = relativeLuminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor TextColourOn(const QColor& fill) {
    const QColor black(Qt::black), white(Qt::white);
    return ContrastRatio(fill, black) >= ContrastRatio(fill, white) ? black : white;
}

// Starts at black or white, whichever contrasts more, and moves the grey towards the fill until
// the ratio would drop below 4.5. On white this ends at level 118, since 119 gives about 4.48. The
// better of black and white reaches about 4.58 at worst, so the start itself qualifies.
QColor DisabledTextColourOn(const QColor& fill) {
    const bool dark = TextColourOn(fill) == QColor(Qt::black);
    QColor grey = TextColourOn(fill);
    for (int step = 1; step < 256; ++step) {
        const int level = dark ? step : 255 - step;
        const QColor next(level, level, level);
        if (ContrastRatio(next, fill) < 4.5)
            break;
        grey = next;
    }
    return grey;
}

} // namespace qb
