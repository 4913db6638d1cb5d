#pragma once
// Text that stays readable on a coloured fill (a firm's colour, a status colour).
#include <QColor>

namespace qb {

// How much lighter the lighter colour is: 1 (the same) to 21 (black and white),
// by their relative luminance.
double ContrastRatio(const QColor& one, const QColor& other);
// Black or white, whichever has the larger contrast with `fill`.
QColor TextColourOn(const QColor& fill);
// The text of a disabled control on `fill`: the grey furthest from
// TextColourOn(fill) that still reads (a contrast of 4.5).
QColor DisabledTextColourOn(const QColor& fill);

} // namespace qb
