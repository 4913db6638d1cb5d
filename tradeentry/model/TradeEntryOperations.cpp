#include "qb/TradeEntryOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"

namespace qb {

Outcome<bool> MoveOnePosition(const Access& access, PositionMove move) {
    move.audit = access.adminUser;
    move.ip = access.localIP;
    return OnDatabase(access, Db::Current,
                      [&move](ado::Connection& cn) { return MovePosition(cn, move); });
}

Outcome<QStringList> ReadTraderBrokers(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Current,
                      [&trader](ado::Connection& cn) { return TraderBrokers(cn, trader); });
}

Outcome<std::shared_ptr<TradeRecorder>> OpenTradeRecorder(const Access& access) {
    auto recorder = std::make_shared<TradeRecorder>(access);
    recorder->Init(TradeRecorder::kCurrentDatabase);
    return Outcome<std::shared_ptr<TradeRecorder>>::Done(std::move(recorder));
}

Outcome<TradeRecorded> RecordTradeAudited(const Access& access,
                                          const std::shared_ptr<TradeRecorder>& recorder,
                                          const TradeRecorder::Values& values,
                                          const QString& auditDetails) {
    TradeRecorded recorded;
    recorded.rptid = recorder->Record(values);
    recorded.failureText = recorder->failureText();
    if (recorded.rptid >= 0) {
        const Outcome<Nothing> audit = WriteAuditRecord(access, AuditTradeAdd, auditDetails);
        if (audit.isFailed())
            recorded.auditFailure = audit.failure();
    }
    return Outcome<TradeRecorded>::Done(std::move(recorded));
}

} // namespace qb
