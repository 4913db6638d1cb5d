#pragma once
// The trade list's changes to trades in the trading database: each trade's
// procedure call and its audit record commit together on the session's
// current connection, so a trade is either changed and audited or neither. A
// failure is thrown.
#include <QString>

namespace qb {

class Session;

// sp_break_trade_V2 with the audit record (AuditTradeBreakCancel).
void BreakTrade(Session& session, int execId, const QString& auditDetails);
// sp_move_trade_V2 to `target` with the audit record (AuditTradeMove).
void MoveTrade(Session& session, int execId, const QString& target, const QString& auditDetails);

} // namespace qb
