#pragma once
// A window closed or released while a box is open (qb/Dialogs.h) must outlive
// the code that opened the box. The window factory gives each window it makes
// (and one made outside it, given through forms::Finish) this keeping: its
// release (deleteLater, a close with WA_DeleteOnClose) under an open box hides
// it and keeps it until the last box has closed and that code has returned.
class QObject;

namespace qb {

void HoldReleaseUnderBoxes(QObject& window);

} // namespace qb
