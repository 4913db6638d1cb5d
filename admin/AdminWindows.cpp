/*
 * Registers the administration windows with the given session, one forms::Register call per window
 * class, the form type being the only thing that differs between calls.
 */
#include "qb/AdminWindows.h"

#include "qb/Forms.h"
#include "qb/frmAccountMgmt.h"
#include "qb/frmAdminUser.h"
#include "qb/frmAudit.h"
#include "qb/frmBeginningBalances.h"
#include "qb/frmKillSwitch.h"
#include "qb/frmNewOffice.h"
#include "qb/frmOffice.h"
#include "qb/frmViewUsers.h"

namespace qb {

// Registration belongs to the session passed in, so another session needs its own call; a new
// window needs its header included above and a line here.
void RegisterAdminWindows(Session& session) {
    forms::Register<frmAdminUser>(session);
    forms::Register<frmOffice>(session);
    forms::Register<frmAccountMgmt>(session);
    forms::Register<frmKillSwitch>(session);
    forms::Register<frmViewUsers>(session);
    forms::Register<frmAudit>(session);
    forms::Register<frmNewOffice>(session);
    forms::Register<frmBeginningBalances>(session);
}

} // namespace qb
