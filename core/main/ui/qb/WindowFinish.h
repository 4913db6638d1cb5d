#pragma once
// What each window made by the window factory (qb/Forms.h) is given once it
// is built, and again for each part or step added to it later: its lists'
// Copy (qb/ListCopy.h), its keys and reading order (qb/WindowKeys.h). Set once
// by the program before the first window is made. Each window is also kept
// when released under an open box (qb/HeldReleases.h).
#include <functional>

class QWidget;

namespace qb::forms {

void SetWindowFinish(std::function<void(QWidget&)> finish);
// The same for a window its owner makes outside the factory (forms::ShowModal
// does it for the window it shows).
void Finish(QWidget& window);

} // namespace qb::forms
