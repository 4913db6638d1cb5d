#pragma once
// What each window made by a session's window factory (qb/Forms.h) is given
// once it is built, and again for each part or step added to it later: its
// lists' Copy (qb/ListCopy.h), its keys and reading order (qb/WindowKeys.h)
// and its memory of its place and lists (qb/WindowMemory.h). Set by the
// program for its session before the first window is made. Each window is
// also kept when released under an open box (qb/HeldReleases.h).
#include <functional>

class QWidget;

namespace qb {
class Session;
}

namespace qb::forms {

using WindowFinish = std::function<void(QWidget&)>;

void SetWindowFinish(Session& session, WindowFinish finish);
// The same for a window its owner makes outside the factory. forms::ShowModal
// does it for the window it shows, with the finish of the session that made
// the window or its owner.
void Finish(Session& session, QWidget& window);
// The same with the finish of the window `window` lies in or is owned by.
void Finish(QWidget& window);

} // namespace qb::forms
