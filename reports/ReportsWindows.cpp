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

void RegisterReportsWindows() {
    forms::Register<frmCommission>();
    forms::Register<frmAdjustments>();
    forms::Register<frmGross>();
    forms::Register<frmHalted>();
    forms::Register<frmLiquidity>();
    forms::Register<frmMarginCalls>();
    forms::Register<frmOneShare>();
    forms::Register<frmPNL>();
    forms::Register<frmShortSalePulls>();
    forms::Register<frmOvernightShort>();
    forms::Register<frmFutCharges>();
    forms::Register<frmECNVolume>();
    forms::Register<frmErrViolationPositions>();
    forms::Register<frmOvernightTrader>();
    forms::Register<frmOvernightSymbol>();
    forms::Register<frmClearing>();
}

} // namespace qb
