#pragma once
// Access keys for the captions of fields: a label written just before its
// field in a layout (to its left in a grid row or a box, or as a form row's
// label) gets that field as its buddy and an Alt letter of its own caption
// that no other control of its window uses. Its text only gains the '&'.
#include <QChar>
#include <QSet>

class QWidget;

namespace qb {

// The Alt letters (in capitals) of the buttons, captioned fields, groups and
// tabs within `scope`, those within `except` left out.
QSet<QChar> AccessKeysIn(const QWidget* scope, const QWidget* except = nullptr);

// Gives the field captions within `scope` (those within `except` left out)
// their buddies and keys, none of them one in `taken` or already used within
// the scope. A caption whose every letter is taken stays without a key.
void GiveCaptionsAccessKeys(QWidget* scope, QSet<QChar> taken = {},
                            const QWidget* except = nullptr);

} // namespace qb
