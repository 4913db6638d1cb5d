#pragma once
// Tab in reading order, one rule for every window of the console. Within each
// container (the window, a frame, a group) its controls come line by line from
// the top, left to right within a line (controls side by side whose middles
// lie within each other's height share a line); its fields (every control but
// a push button, a container holding fields counting as one) come first, then
// its push buttons in the same order. So a section of a window is gone through
// whole, top to bottom, before the buttons below it.
//
// Tab and Shift+Tab leave a date box whole (the arrows move between its
// parts) and a multi-line box that takes no typing; Ctrl+Tab leaves a
// multi-line box that types a tab.
//
// The chain is laid when a window shows and again at each Tab, so controls
// shown later (a section chosen) take their place. A window that lays its own
// chain keeps it (KeepOwnTabOrder).
#include <QList>

class QWidget;

namespace qb {

// Installed once, on the application, before the first window opens.
void InstallReadingTabOrder();

// `window` lays its own Tab chain.
void KeepOwnTabOrder(QWidget* window);

// The Tab stops of `window` that can be seen, in reading order.
QList<QWidget*> ReadingOrder(QWidget* window);

// Lays the window's Tab chain in reading order.
void SetReadingTabOrder(QWidget* window);

} // namespace qb
