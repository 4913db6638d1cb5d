#pragma once
// Escape and Enter in the console's windows, one rule for all of them. A key
// that a control uses itself (an open drop-down list, a list's editor, a
// multi-line box's Enter) never reaches these rules.
//
// - Escape cancels the work the window waits for where it can be cancelled
//   (qb/WindowWork.h); otherwise it presses a window's Cancel button, else its Close or Exit
//   button, so it asks what that button asks; a window without one closes as by its close box. A
//   disabled such button leaves the window open, as a click on it would. A window kept open by
//   Escape (the main window) ignores it.
// - Enter in any window presses its default button (`QPushButton::setDefault`).
// - Alt with a letter that is no access key types nothing in a text box.
// - A button that shows without an access key takes one of its caption's
//   letters that no other control of its window answers.
class QWidget;

namespace qb {

// Installed once, on the application, before the first window opens.
void InstallWindowKeys();

// Escape leaves `window` as it is.
void KeepOpenOnEscape(QWidget* window);

} // namespace qb
