/*
 * Runs the trade entry windows' database work and folds each result into an Outcome. Moves and
 * broker lists borrow a connection through OnDatabase, while trades go through a TradeRecorder
 * that OpenTradeRecorder must have set up before RecordTradeAudited uses it. A batch of moves
 * becomes a Sequence that alternates a question with a write, and the two steps pass the answer
 * through one small shared object.
 */
#include "qb/TradeEntryOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/Sequence.h"

namespace qb {

Outcome<> MoveOnePosition(const Access& access, PositionMove move) {
    // The move is a copy of the caller's, and the administrator and workstation set here replace
    // whatever it carried.
    move.audit = access.adminUser;
    move.ip = access.localIP;
    return OnDatabase(access, Db::Current, [&move](ado::Connection& cn) {
        if (MovePosition(cn, move))
            return Outcome<>::Done();
        return Outcome<>::Refused({QStringLiteral("Position ") + move.symbol +
                                       QStringLiteral(" was not moved to ") + move.destination +
                                       QStringLiteral("."),
                                   vbExclamation});
    });
}

Outcome<QStringList> ReadTraderBrokers(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Current,
                      [&trader](ado::Connection& cn) { return TraderBrokers(cn, trader); });
}

Outcome<std::shared_ptr<TradeRecorder>> OpenTradeRecorder(const Access& access) {
    auto recorder = std::make_shared<TradeRecorder>(access);
    // Init reports no error itself: a failed connection still gives Done here, so the caller has
    // to look at ready().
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
    // A trade that was not recorded gets no audit record; the outcome is still Done, and the id -1
    // with its failure text tells the caller.
    if (recorded.rptid >= 0) {
        const Outcome<Nothing> audit = WriteAuditRecord(access, AuditTradeAdd, auditDetails);
        if (audit.isFailed())
            failed.add(audit.failure(), TradeRecordPart::Audit);
    }
    return Outcome<TradeRecorded>::Done(std::move(recorded), std::move(failed));
}

async::Handle StartPositionMoves(QObject* guard, const Access& access,
                                 std::vector<PositionMove> moves,
                                 std::function<bool(const PositionMove&)> ask,
                                 std::function<void(const Outcome<>&, bool moved)> ended) {
    struct Moving {
        bool asked = false; // the move under way was asked for
        bool moved = false;
    };
    // The steps and the end callback all hold this one object, so the answer to a question reaches
    // the write that follows it.
    auto moving = std::make_shared<Moving>();
    // The run is named after the first move's destination; an empty list leaves that part of the
    // name blank.
    const QString destination = moves.empty() ? QString() : moves.front().destination;
    Sequence run(guard, QStringLiteral("A move of positions to ") + destination);
    for (const PositionMove& move : moves) {
        run.deliver([moving, ask, move](Sequence::Next next) {
            moving->asked = ask(move);
            next();
        });
        run.write(
            [moving, access, move] {
                // A declined move counts as done, so the run goes on to the next question.
                if (!moving->asked)
                    return Outcome<>::Done();
                moving->moved = true;
                return MoveOnePosition(access, move);
            },
            [](const Outcome<>&) {});
    }
    return run.start([moving, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(outcome, moving->moved);
    });
}

} // namespace qb
