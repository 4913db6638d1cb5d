#pragma once
// The list of firms the kill switch and users windows pick from.
#include <functional>

class QListWidget;

namespace qb {

class Session;
class WindowWork;

// Fills `list` with the firms the session's administrator may act on, read
// by an operation of `work`, then runs `filled`; a failure shows its box.
void FillAdministratorFirms(WindowWork& work, const Session& session, QListWidget* list,
                            std::function<void()> filled = {});

} // namespace qb
