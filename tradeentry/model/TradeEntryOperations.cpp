#include "qb/TradeEntryOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"

namespace qb {

Outcome<> MoveOnePosition(const Access& access, PositionMove move) {
    move.audit = access.adminUser;
    move.ip = access.localIP;
    return OnDatabase(access, Db::Current, [&move](ado::Connection& cn) {
        if (MovePosition(cn, move))
            return Outcome<>::Done();
        return Outcome<>::Refused(Refusal{QStringLiteral("Position ") + move.symbol +
                                              QStringLiteral(" was not moved to ") +
                                              move.destination + QStringLiteral("."),
                                          vbExclamation, QString(), 0});
    });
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
    Outcome<TradeRecorded>::Failures failed;
    if (recorded.rptid >= 0) {
        const Outcome<Nothing> audit = WriteAuditRecord(access, AuditTradeAdd, auditDetails);
        if (audit.isFailed())
            failed.add(audit.failure(), TradeRecordPart::Audit);
    }
    return Outcome<TradeRecorded>::Done(std::move(recorded), std::move(failed));
}

} // namespace qb
