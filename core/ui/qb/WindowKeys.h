#pragma once
// Escape and Enter in the console's windows, one rule for all of them. A key
// that a control uses itself (an open drop-down list, a list's editor, a
// multi-line box's Enter) never reaches these rules.
//
// - Escape presses a window's Cancel button, and in a dialog (a window shown
//   modal, or made as a dialog) its Close or Exit button, so it asks what
//   that button asks; a dialog without one closes as by its close box. A
//   disabled such button leaves the window open, as a click on it would.
// - Enter in any window presses its default button (`QPushButton::setDefault`).
// - Alt with a letter that is no access key types nothing in a text box.
class QAbstractButton;
class QWidget;

namespace qb {

// Installed once, on the application, before the first window opens.
void InstallWindowKeys();

// The button Escape presses in `window` when no caption tells it.
void SetEscapeButton(QWidget* window, QAbstractButton* button);

} // namespace qb
