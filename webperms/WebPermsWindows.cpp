/*
 * Registers the web permission manager form with the session it is given.
 */
#include "qb/WebPermsWindows.h"

#include "qb/Forms.h"
#include "qb/frmWebPermissionManager.h"

namespace qb {

void RegisterWebPermsWindows(Session& session) {
    forms::Register<frmWebPermissionManager>(session);
}

} // namespace qb
