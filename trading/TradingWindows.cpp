#include "qb/TradingWindows.h"

#include "qb/Forms.h"
#include "qb/frmTrade.h"
#include "qb/frmTradeList.h"

namespace qb {

void RegisterTradingWindows() {
    forms::Register<frmTrade>();
    forms::Register<frmTradeList>();
}

} // namespace qb
