#pragma once
// The trade list's changes to trades in the trading database: each trade's
// procedure call and its audit record commit together, so a trade is either
// changed and audited or neither. A failure is thrown.
#include "ado/Ado.h"
#include "qb/Access.h"

#include <QString>

namespace qb {

// sp_break_trade_V2 with the audit record (AuditTradeBreakCancel).
void BreakTrade(ado::Connection& cn, const Access& access, int execId, const QString& auditDetails);
// sp_move_trade_V2 to `target` with the audit record (AuditTradeMove).
void MoveTrade(ado::Connection& cn, const Access& access, int execId, const QString& target,
               const QString& auditDetails);

} // namespace qb
