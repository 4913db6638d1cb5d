/*
 * Registers the seven session windows with the given session, one forms::Register call for each
 * type, so a further window needs its own line here to be registered along with them.
 */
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

void RegisterSessionsWindows(Session& session) {
    forms::Register<frmUserList>(session);
    forms::Register<frmLogoff>(session);
    forms::Register<frmMessage>(session);
    forms::Register<frmServerReport>(session);
    forms::Register<frmServers>(session);
    forms::Register<frmMaint>(session);
    forms::Register<diaMoveTo>(session);
}

} // namespace qb
