#pragma once
// Where a window puts the focus and the current row by itself.
#include <functional>

class QAbstractItemView;
class QWidget;

namespace qb {

// Runs `action` each time `window` becomes the active window, except when it
// only comes back from a box it showed (a message box, a prompt): the box
// held the activation for a moment and the administrator never left the
// window. Coming back from another of the console's windows is an activation.
void OnWindowActivation(QWidget* window, std::function<void()> action);

// Keeps a list from making its first row current when it gets the focus
// with none chosen: that row would be drawn as chosen while nothing is.
void NoRowUntilChosen(QAbstractItemView* list);

} // namespace qb
