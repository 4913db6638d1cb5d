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

void RegisterAdminWindows() {
    forms::Register<frmAdminUser>();
    forms::Register<frmOffice>();
    forms::Register<frmAccountMgmt>();
    forms::Register<frmKillSwitch>();
    forms::Register<frmViewUsers>();
    forms::Register<frmAudit>();
    forms::Register<frmNewOffice>();
    forms::Register<frmBeginningBalances>();
}

} // namespace qb
