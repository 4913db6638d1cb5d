#pragma once
// Windows and lists that remember, per administrator, in the user's settings
// (the key AdministratorSection(administrator, "Windows")):
//
// - a console window (frm..., dia..., dlg...) opens where and as big as it was
//   last left, put back on the screen when the screen has since shrunk; a
//   window of fixed size takes only its place, and a window that places itself
//   (the prompt, the wait window) is left as its code puts it;
// - a named list whose columns the administrator widened, moved or sorted with
//   the mouse shows them so again when its window next opens.
//
// The place is kept as QWidget::saveGeometry() gives it and a list as
// QHeaderView::saveState() does. A value left by an older console (its own
// "x,y,width,height" and "widths=..;order=..;sort=.." texts) is read once: it
// puts the window or list back, and the window's next close writes it anew.
// What is remembered is written when the window hides (closed, unloaded), by
// the settings' writer thread.
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QAbstractItemView;
class QWidget;

namespace qb {

// Gives `widget` a memory of its place and its lists, for the administrator
// `administrator` names when asked (empty before the login). `widget` is a
// console window, or a part or step added to one (its lists only). The
// window factory's finish gives it to each window it makes; the console
// windows a remembering window owns (its dialogs) remember too.
void RememberWindow(QWidget& widget, std::function<QString()> administrator);

// Puts the remembered size, place and lists back on `window`, for a window that
// fits itself to its rows once they have loaded.
void PutBackRemembered(QWidget* window);

// The sort the administrator last left `view` in (its column and order), for
// a list that sorts by its window's own rule: the window sorts by it once its
// rows are in. None when he left none.
std::optional<std::pair<int, Qt::SortOrder>> RememberedSort(QAbstractItemView* view);

// Writes now what `window` remembers, for a window that ends the program
// before it would hide (the main window).
void RememberNow(QWidget* window);

// The place of a window as remembered (`saved`), moved and, unless its size is
// fixed, shrunk so that it lies whole within `available`.
QRect PlaceOnScreen(const QRect& saved, const QRect& available, bool fixedSize);

} // namespace qb
