#pragma once
// What each window made by the window factory (qb/Forms.h) is given once it
// is built, and again for each part or step added to it later: its lists'
// Copy (qb/ListCopy.h) and its memory of its place and lists
// (qb/WindowMemory.h). Set once by the program before the first window is made.
#include <functional>

class QWidget;

namespace qb::forms {

void SetWindowFinish(std::function<void(QWidget&)> finish);
// The finish set (empty when none).
std::function<void(QWidget&)> WindowFinish();
// The same for a window its owner makes outside the factory (forms::ShowModal
// does it for the window it shows).
void Finish(QWidget& window);

} // namespace qb::forms
