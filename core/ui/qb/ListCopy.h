#pragma once
// Lists and the keyboard, one rule for every list view of the console:
//
// - Ctrl+C and the list's right-click Copy press the window's own Copy
//   button where the list has one (SetListCopyButton), else put the list's
//   copy text (ListCopyText) on the clipboard. A list that answers Ctrl+C
//   itself (LeaveCopyToList) keeps its own Copy, and its menu's Copy is that.
// - Tab and Shift+Tab leave a list for the window's next or previous control,
//   and so do Ctrl+Tab and Ctrl+Shift+Tab; the arrows move inside it.
class QAbstractButton;
class QAbstractItemView;
class QString;

namespace qb {

// Installed once, on the application, before the first window opens.
void InstallListCopy();

// Ctrl+C and Copy in `list` press `button` (nothing happens while it is disabled).
void SetListCopyButton(QAbstractItemView* list, QAbstractButton* button);

// The list's own Ctrl+C is its Copy.
void LeaveCopyToList(QAbstractItemView* list);
bool LeavesCopyToList(const QAbstractItemView* list);

// The selected rows, or every row when none is selected, as the list shows
// them: the shown columns in their order on the screen, cells separated by
// tabs, each line ending with CR LF, a heading line of the column titles
// first where the list shows its titles. A tree gives its expanded rows.
QString ListCopyText(const QAbstractItemView& list);

} // namespace qb
