/*
 * Registers frmTrade and frmTradeList with forms for the session it is given.
 */
#include "qb/TradingWindows.h"

#include "qb/Forms.h"
#include "qb/frmTrade.h"
#include "qb/frmTradeList.h"

namespace qb {

void RegisterTradingWindows(Session& session) {
    forms::Register<frmTrade>(session);
    forms::Register<frmTradeList>(session);
}

} // namespace qb
