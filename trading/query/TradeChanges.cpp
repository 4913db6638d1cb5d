/*
 * Breaks or moves one trade through a stored procedure and writes its audit record; the two public
 * functions differ in statement, bound values and audit code and share one helper for the rest.
 */
#include "qb/TradeChanges.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbCalls.h"
#include "qb/Session.h"

#include <QVariantList>

namespace qb {

namespace {

constexpr int kTradeChangeTimeout = 600;

void ChangeWithAudit(Session& session, const QString& statement, const QVariantList& values,
                     int32_t auditCode, const QString& auditDetails) {
    ado::Connection& cn = session.cnCurrent;
    cn.setCommandTimeout(kTradeChangeTimeout);
    Transaction transaction(cn);
    // The commit comes after both the change and its audit record, so an exception from either
    // leaves this function with nothing committed.
    cn.execute(statement, values, nullptr, ado::adExecuteNoRecords);
    InsertAudit(session, auditCode, auditDetails);
    transaction.commit();
}

} // namespace

void BreakTrade(Session& session, int execId, const QString& auditDetails) {
    ChangeWithAudit(session, QStringLiteral("exec sp_break_trade_V2 ?"), {execId},
                    AuditTradeBreakCancel, auditDetails);
}

void MoveTrade(Session& session, int execId, const QString& target, const QString& auditDetails) {
    ChangeWithAudit(session, QStringLiteral("exec sp_move_trade_V2 ?, ?"), {execId, target},
                    AuditTradeMove, auditDetails);
}

} // namespace qb
