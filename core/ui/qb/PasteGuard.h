#pragma once
// A multi-line box handed a clipboard that offers nothing (nothing copied,
// or the program that copied has gone) crashes inside Qt on paste. Guarded
// boxes let such a paste do nothing.
class QMimeData;
class QPlainTextEdit;
class QTextEdit;

namespace qb {

// True when `data` is missing or offers no format at all.
bool OffersNothing(const QMimeData* data);

void GuardPastes(QPlainTextEdit* box);
void GuardPastes(QTextEdit* box);

} // namespace qb
