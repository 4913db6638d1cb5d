#pragma once
// Rules of the text boxes that filter their own key presses.
#include <QChar>
#include <QString>

class QEvent;
class QKeyEvent;
class QLineEdit;

namespace qb {

// Alt with a key (Ctrl not held) is an access key that found no control; the
// box types nothing for it.
bool IsAccessKey(const QKeyEvent* key);

// The character a key press gives a text box, as the box's key handler sees
// it: Ctrl with a letter its control code (Ctrl+C 3), Backspace 8, Enter 13,
// Escape 27; a null character for keys that give none (arrows, Delete, F keys).
QChar TypedCharacter(const QKeyEvent* key);

// The capital a letter key types in a box that upper-cases: one key, one
// character. Empty when the key stays as typed: not a small letter, Ctrl or
// Alt held, or a capital that is not one character of the code page (ß, µ).
QString AnsiCapitalOf(const QKeyEvent* key);

// Makes a box type the capital of each small letter key (AnsiCapitalOf);
// every other key reaches the box as it is.
void TypeInCapitals(QLineEdit* box);

// A key a box that takes only `allowed` characters refuses: any other
// character, with a beep, and an access key. Backspace, Tab, Delete and keys
// that type nothing (arrows, Home) pass.
bool RefusedKey(const QKeyEvent* key, const QString& allowed);

// A focus change between the window's own controls, not the window losing
// or regaining the activation (a message box, another window) nor a popup.
bool IsControlFocusChange(const QEvent* focus);

// Makes a box select its whole text whenever it gets the focus (also by a
// click, which would otherwise only place the caret).
void SelectTextOnEntry(QLineEdit* box);

} // namespace qb
