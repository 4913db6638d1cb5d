#include "qb/TradeChanges.h"

#include "qb/AuditCode.h"
#include "qb/Global.h"

#include <QVariantList>

namespace qb {

namespace {

constexpr int kTradeChangeTimeout = 600;

void ChangeWithAudit(const QString& statement, const QVariantList& values, int32_t auditCode,
                     const QString& auditDetails) {
    cnCurrent.setCommandTimeout(kTradeChangeTimeout);
    Transaction transaction(cnCurrent);
    cnCurrent.execute(statement, values, nullptr, ado::adExecuteNoRecords);
    InsertAudit(auditCode, auditDetails);
    transaction.commit();
}

} // namespace

void BreakTrade(int execId, const QString& auditDetails) {
    ChangeWithAudit(QStringLiteral("exec sp_break_trade_V2 ?"), {execId}, AuditTradeBreakCancel,
                    auditDetails);
}

void MoveTrade(int execId, const QString& target, const QString& auditDetails) {
    ChangeWithAudit(QStringLiteral("exec sp_move_trade_V2 ?, ?"), {execId, target}, AuditTradeMove,
                    auditDetails);
}

} // namespace qb
