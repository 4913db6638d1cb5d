#pragma once
// Lists and the keyboard, one rule for every list view of the console, given
// to each list by GiveListCopy (the window factory gives every list of the
// windows it makes; see forms::SetWindowFinish):
//
// - Copy, a QAction of the list: Ctrl+C and the list's right-click Copy
//   press the window's own Copy button where the list has one
//   (SetListCopyButton), else put the list's copy text (ListCopyText) on the
//   clipboard. A list that answers Ctrl+C itself (LeaveCopyToList) keeps its
//   own Copy, and its menu's Copy is that.
//   A long list whose model gives its texts aside (qb/CellTexts.h) has the
//   text built off the GUI thread; the clipboard takes it once it is whole,
//   and a new copy of the list, or its end, cancels one still being built.
// - Tab and Shift+Tab leave a list for the window's next or previous control,
//   and so do Ctrl+Tab and Ctrl+Shift+Tab; the arrows move inside it.
class QAbstractButton;
class QAbstractItemView;
class QString;
class QWidget;

namespace qb {

// Once per list; the lists of drop-downs, calendars and completers pass.
void GiveListCopy(QAbstractItemView* list);
// The same for each list of the window made so far.
void GiveListsCopy(QWidget* window);

// Ctrl+C and Copy in `list` press `button` (nothing happens while it is
// disabled); the list is given its Copy.
void SetListCopyButton(QAbstractItemView* list, QAbstractButton* button);

// The list's own Ctrl+C is its Copy; the list is given its Copy (the menu's).
void LeaveCopyToList(QAbstractItemView* list);
bool LeavesCopyToList(const QAbstractItemView* list);

// The selected rows, or every row when none is selected, as the list shows
// them: the shown columns in their order on the screen, cells separated by
// tabs, each line ending with CR LF, a heading line of the column titles
// first where the list shows its titles. A tree gives its expanded rows.
QString ListCopyText(const QAbstractItemView& list);

} // namespace qb
