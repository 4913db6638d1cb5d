#include "qb/TradeEntryWindows.h"

#include "qb/Forms.h"
#include "qb/frmAddTrade.h"
#include "qb/frmAwayTrade.h"
#include "qb/frmPosition.h"

namespace qb {

void RegisterTradeEntryWindows() {
    forms::Register<frmAddTrade>();
    forms::Register<frmAwayTrade>();
    forms::Register<frmPosition>();
}

} // namespace qb
