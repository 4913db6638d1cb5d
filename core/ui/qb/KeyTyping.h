#pragma once
// Rules of the text boxes that filter their own key presses.
#include <QChar>
#include <QString>

#include <functional>

class QEvent;
class QObject;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

namespace qb {

struct NumberField;

// Alt with a key (Ctrl not held) is an access key that found no control; the
// box types nothing for it.
bool IsAccessKey(const QKeyEvent* key);

// The character a key press gives a text box, as the box's key handler sees
// it: Ctrl with a letter its control code (Ctrl+C 3), Backspace 8, Enter 13,
// Escape 27; a null character for keys that give none (arrows, Delete, F keys).
QChar TypedCharacter(const QKeyEvent* key);

// Escape, and Enter in a one-line box, are the window's keys (its cancel and
// its default button): a box's own key rule lets them by, types nothing for
// them and counts them as no edit.
bool IsWindowKey(const QObject* box, const QKeyEvent* key);

// A standard editing key that a box carries out itself: select all, copy,
// cut, undo, redo, deleting a word. Boxes with rules of their own take them
// as every box does; a paste is not among them (its text meets the rules).
bool IsEditingKey(const QKeyEvent* key);
// Whether an editing key can change the box's text (cut, undo, redo, deleting).
bool EditingKeyChangesText(const QKeyEvent* key);
// Ctrl+V, Shift+Insert and the like.
bool IsPasteKey(const QKeyEvent* key);
// The clipboard's text as a paste into one line takes it: a line end after
// it, as a copied cell or line brings, is not part of it.
QString PastedLine();

// A number as the console shows it, as a box that takes a number takes it
// pasted: "250,000" gives "250000", "$1,234.50" "1234.50", " -12 " "-12".
// Any other text, "1,23" among them, comes back as it is.
QString PlainNumber(const QString& shown);
// What a box that takes the characters `takes` takes pasted: the text as it
// is, else its PlainNumber; empty when it takes neither.
QString PastedNumberFor(const QString& pasted, const std::function<bool(QChar)>& takes);

// Puts a pasted text in place of the box's selection whole, or beeps and
// puts nothing in when the box cannot hold all of it.
void InsertPasted(QLineEdit* box, const QString& text);

// A key that `box`, taking only `allowed` characters, refuses: any other
// character, with a beep, and an access key. Backspace, Tab, Delete, the
// editing keys, Enter and Escape (the window's) and keys that type nothing
// (arrows, Home) pass. A paste key passes when every character of the
// clipboard's text is allowed; a number copied from the console goes into
// the box without its grouping (PastedNumberFor).
bool RefusedKey(QObject* box, const QKeyEvent* key, const QString& allowed);

// The rules below belong to the box and hold for typing and pasting alike.
// A paste (Ctrl+V, Shift+Insert, the box's context menu) reaches the box's key
// filters as Ctrl+V, then goes in only when each of its characters passes as
// a typed one would and the whole text passes the box's rules; otherwise
// nothing of it goes in. Nothing can be dropped into such a box. The rules
// are kept by one filter per box, installed with its first rule: a key
// filter of the window installed later sees every key first.

// Small letters, typed or pasted, become their capitals (those the code page
// holds as one character); so do those the administrator brings in another
// way (an input method).
void TypeInCapitals(QLineEdit* box);

// Each letter, typed or pasted, takes the other case: "a" gives "A", "A"
// gives "a" (one character of the code page, else it stays as typed).
void SwapLetterCase(QLineEdit* box);

// A typed or pasted blank does not reach the box, nor one brought in another way.
void DropBlanks(QLineEdit* box);

// The box takes only these characters: another one typed beeps and is
// dropped, and so is a paste that holds one.
void TakeOnly(QLineEdit* box, const QString& allowed);

// The box holds at most `characters`, the width of its field: typing stops
// there, and a paste that would pass it is refused whole with a box naming
// the field and its width.
void HoldAtMost(QLineEdit* box, int characters);
void HoldAtMost(QPlainTextEdit* box, int characters);

// The message box that refuses a typed key or a paste.
struct EntryRefusal {
    QString text{};
    QString title{}; // empty: the program's title
    int style = 0;   // icon of the box (vbCritical, vbExclamation)
};

// The box holds only texts that `accepts` takes (a value or the beginning of
// one); a key or paste that would leave another text shows `refusal` and
// changes nothing. A later call replaces the rule.
void TakeOnlyTexts(QLineEdit* box, std::function<bool(const QString&)> accepts,
                   EntryRefusal refusal);

// TakeOnlyTexts with the number rule of `field` (NumberEntry.h), refused with
// the rule's sentence, exclamation icon, the program's title.
void TakeNumbers(QLineEdit* box, const NumberField& field);

// A focus change between the window's own controls, not the window losing
// or regaining the activation (a message box, another window) nor a popup.
bool IsControlFocusChange(const QEvent* focus);

// Makes a box select its whole text whenever it gets the focus (also by a
// click, which would otherwise only place the caret).
void SelectTextOnEntry(QLineEdit* box);

} // namespace qb
