#pragma once
// Tab in reading order, one rule for every window of the console. Within each
// container (the window, a frame, a group) its controls are read in row bands
// from the top (a band ends where no control reaches further down); a band
// that no row line parts is read column by column from the left (a column
// ends where no control reaches further right), each column again in bands;
// controls that no line parts go line by line (side by side when their
// middles lie within each other's height). Its fields (every control but a
// push button, a container holding fields counting as one) come first, then
// its push buttons in the same order. So a section of a window is gone
// through whole, top to bottom, before the buttons below it, and a column of
// fields beside a list or a frame before what lies to its right.
//
// Tab and Shift+Tab leave a date box whole (the arrows move between its
// parts) and a multi-line box that takes no typing; Ctrl+Tab leaves a
// multi-line box that types a tab.
//
// The chain is laid (QWidget::setTabOrder) when a window shows and again when
// a part of it shows later (a section chosen, a page turned), so its controls
// take their place; Tab itself is Qt's. A window that lays its own chain keeps
// it (KeepOwnTabOrder).
#include <QList>

class QWidget;

namespace qb {

// Gives the reading order to `widget`'s window (a window, or a part added to
// one later); qb/WindowKeys.h's GiveWindowKeys gives it with the keys.
void GiveReadingTabOrder(QWidget& widget);

// `window` lays its own Tab chain.
void KeepOwnTabOrder(QWidget* window);

// The Tab stops of `window` that can be seen, in reading order.
QList<QWidget*> ReadingOrder(QWidget* window);

// Lays the window's Tab chain in reading order.
void SetReadingTabOrder(QWidget* window);

} // namespace qb
