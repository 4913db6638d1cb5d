/*
 * Hands the report windows to the forms registry, one Register call for each window class, with
 * the one session they all receive. RegisterReportsWindows is the single entry point and keeps no
 * state of its own.
 */
#include "qb/ReportsWindows.h"

#include "qb/Forms.h"
#include "qb/frmAdjustments.h"
#include "qb/frmClearing.h"
#include "qb/frmCommission.h"
#include "qb/frmECNVolume.h"
#include "qb/frmErrViolationPositions.h"
#include "qb/frmFutCharges.h"
#include "qb/frmGross.h"
#include "qb/frmHalted.h"
#include "qb/frmLiquidity.h"
#include "qb/frmMarginCalls.h"
#include "qb/frmOneShare.h"
#include "qb/frmOvernightShort.h"
#include "qb/frmOvernightSymbol.h"
#include "qb/frmOvernightTrader.h"
#include "qb/frmPNL.h"
#include "qb/frmShortSalePulls.h"

namespace qb {

// The class is the only thing that tells one call from the next, so a further report window needs
// both its header above and a line here. The session goes on to each registration, so it has to be
// valid when this is called.
void RegisterReportsWindows(Session& session) {
    forms::Register<frmCommission>(session);
    forms::Register<frmAdjustments>(session);
    forms::Register<frmGross>(session);
    forms::Register<frmHalted>(session);
    forms::Register<frmLiquidity>(session);
    forms::Register<frmMarginCalls>(session);
    forms::Register<frmOneShare>(session);
    forms::Register<frmPNL>(session);
    forms::Register<frmShortSalePulls>(session);
    forms::Register<frmOvernightShort>(session);
    forms::Register<frmFutCharges>(session);
    forms::Register<frmECNVolume>(session);
    forms::Register<frmErrViolationPositions>(session);
    forms::Register<frmOvernightTrader>(session);
    forms::Register<frmOvernightSymbol>(session);
    forms::Register<frmClearing>(session);
}

} // namespace qb
