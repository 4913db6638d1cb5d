/*
 * Registers frmAddTrade, frmAwayTrade and frmPosition with the forms registry, all three for the
 * same session.
 */
#include "qb/TradeEntryWindows.h"

#include "qb/Forms.h"
#include "qb/frmAddTrade.h"
#include "qb/frmAwayTrade.h"
#include "qb/frmPosition.h"

namespace qb {

void RegisterTradeEntryWindows(Session& session) {
    forms::Register<frmAddTrade>(session);
    forms::Register<frmAwayTrade>(session);
    forms::Register<frmPosition>(session);
}

} // namespace qb
