#pragma once
// A large window's paints without the GUI thread faulting in the fresh
// memory of its backing store page by page (a new store of a megabyte or
// more costs tens of milliseconds that way): when the window is first shown,
// and when it resizes itself, the store is made at its size, a worker touches
// its pages, and the window's paints wait for that, at most a short while,
// the GUI thread going on meanwhile.
#include <QSize>

class QWidget;

namespace qb {

// Call before the window is first shown.
void PrepareFreshPaints(QWidget* window);
// The window's own resize, with its new store's pages made ready so.
void ResizeWithFreshPaints(QWidget* window, const QSize& size);

} // namespace qb
