/*
 * Runs one stored procedure that breaks or moves a trade and writes its audit record in the same
 * transaction. BreakTrade and MoveTrade supply the statement, its bound values and the audit code,
 * and ChangeWithAudit does the work.
 */
#include "qb/TradeChanges.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbCalls.h"

#include <QVariantList>

namespace qb {

namespace {

constexpr int kTradeChangeTimeout = 600;

void ChangeWithAudit(ado::Connection& cn, const Access& access, const QString& statement,
                     const QVariantList& values, int32_t auditCode, const QString& auditDetails) {
    cn.setCommandTimeout(kTradeChangeTimeout);
    Transaction transaction(cn);
    // The commit comes last, so an exception from the statement or from the audit insert leaves
    // before it is reached.
    cn.execute(statement, values, nullptr, ado::adExecuteNoRecords);
    InsertAudit(cn, access, auditCode, auditDetails);
    transaction.commit();
}

} // namespace

void BreakTrade(ado::Connection& cn, const Access& access, int execId,
                const QString& auditDetails) {
    ChangeWithAudit(cn, access, QStringLiteral("exec sp_break_trade_V2 ?"), {execId},
                    AuditTradeBreakCancel, auditDetails);
}

void MoveTrade(ado::Connection& cn, const Access& access, int execId, const QString& target,
               const QString& auditDetails) {
    ChangeWithAudit(cn, access, QStringLiteral("exec sp_move_trade_V2 ?, ?"), {execId, target},
                    AuditTradeMove, auditDetails);
}

} // namespace qb
