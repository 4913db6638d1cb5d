#pragma once

namespace qb {

// Draws, off screen, a small dialog of the controls a first window is made of
// (labels, a bold title, text and password boxes, buttons, a style sheet), so
// that the fonts, the style and its caches are ready when the first real
// window is built and painted. For a moment the interface thread would
// otherwise spend waiting; it shows nothing and changes no setting.
void WarmUpWidgets();

} // namespace qb
