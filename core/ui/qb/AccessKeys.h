#pragma once
// Access keys for the captions of fields: a label written just before its
// field in a layout (to its left in a grid row or a box, or as a form row's
// label) gets that field as its buddy and an Alt letter of its own caption
// that no other control of its window uses. Its text only gains the '&'.
#include <QChar>
#include <QSet>

class QPushButton;
class QWidget;

namespace qb {

// The Alt letters (in capitals) of the buttons, captioned fields, groups,
// tabs and menus within `scope`, those within `except` left out (and, with
// `shownOnly`, those hidden within the scope: their letters are free).
QSet<QChar> AccessKeysIn(const QWidget* scope, const QWidget* except = nullptr,
                         bool shownOnly = false);

// Gives the field captions within `scope` (those within `except` left out)
// their buddies and keys, none of them one in `taken` or already used within
// the scope. A caption whose every letter is taken stays without a key.
void GiveCaptionsAccessKeys(QWidget* scope, QSet<QChar> taken = {},
                            const QWidget* except = nullptr);

// Gives each push button within `scope` that has no Alt letter one of its
// caption's, none that a control of the scope already uses. Its caption
// only gains the '&'.
void GiveButtonsAccessKeys(QWidget* scope);
// The same for one button, none of the keys in `taken`: the key it took, or
// none (it had one, or every letter of its caption is taken).
QChar GiveAccessKey(QPushButton* button, const QSet<QChar>& taken);

} // namespace qb
