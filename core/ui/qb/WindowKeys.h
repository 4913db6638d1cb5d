#pragma once
// Escape and Enter in the console's windows, one rule for all of them, given
// to each window where it is made: the window factory's finish
// (qb/WindowFinish.h) calls GiveWindowKeys for every window it makes and for
// each part or step added to one later. A key that a control uses itself (an
// open drop-down list, a list's editor, a multi-line box's Enter) stays the
// control's.
//
// Both reach the window only when no control took them (a key press a control
// ignores goes on to its window), so they are watched on the window itself.
//
// - Escape cancels the work the
//   window waits for where it can be cancelled (qb/WindowWork.h); otherwise it
//   presses a window's Cancel button, else its Close or Exit button, so it asks
//   what that button asks; a window without one closes as by its close box. A
//   disabled such button leaves the window open, as a click on it would. A
//   window kept open by Escape (the main window) ignores it.
// - Enter presses the window's default button (`QPushButton::setDefault`):
//   a dialog's own way (QDialog), the same for any other window.
// - Alt with a letter that is no access key types nothing in a text box.
// - A button that shows without an access key takes one of its caption's
//   letters that no other control shown in its window answers.
// - Tab goes in reading order (qb/TabOrder.h), laid when the window shows.
class QWidget;

namespace qb {

// Gives the keys to `widget`'s window (a window, or a part added to one);
// a second call for the same window adds only the controls made since.
void GiveWindowKeys(QWidget& widget);

// Escape and Enter alone, for a window made outside the factory that waits for
// work (WindowWork gives them): Escape then cancels that work.
void GiveEscape(QWidget& window);

// Escape leaves `window` as it is.
void KeepOpenOnEscape(QWidget* window);

} // namespace qb
