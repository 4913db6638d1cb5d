#include "qb/WebPermsWindows.h"

#include "qb/Forms.h"
#include "qb/frmWebPermissionManager.h"

namespace qb {

void RegisterWebPermsWindows() {
    forms::Register<frmWebPermissionManager>();
}

} // namespace qb
