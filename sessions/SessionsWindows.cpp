#include "qb/SessionsWindows.h"

#include "qb/Forms.h"
#include "qb/diaMoveTo.h"
#include "qb/frmLogoff.h"
#include "qb/frmMaint.h"
#include "qb/frmMessage.h"
#include "qb/frmServerReport.h"
#include "qb/frmServers.h"
#include "qb/frmUserList.h"

namespace qb {

void RegisterSessionsWindows() {
    forms::Register<frmUserList>();
    forms::Register<frmLogoff>();
    forms::Register<frmMessage>();
    forms::Register<frmServerReport>();
    forms::Register<frmServers>();
    forms::Register<frmMaint>();
    forms::Register<diaMoveTo>();
}

} // namespace qb
