#pragma once
// A window's rights, read off the GUI thread.
#include <QString>
#include <functional>

namespace qb {

class Session;
class UAPerms;
class WindowWork;

// Reads the administrator's rights on the objects of `form` into `perms`;
// a failed read is shown in the error box and adds none. `then` runs on the
// GUI thread once they are in, while the window exists. A read: it is
// cancelled when the window goes.
void ReadFormRights(WindowWork& work, const Session& session, UAPerms& perms, const QString& form,
                    std::function<void()> then);

} // namespace qb
