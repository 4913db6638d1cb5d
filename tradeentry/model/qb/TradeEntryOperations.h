#pragma once
// The operations of the trade entry windows: each runs off the GUI thread on
// connections of its own and gives back what the window shows.
#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/Outcome.h"
#include "qb/TradeEntryCalls.h"
#include "qb/TradeRecorder.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qb {

// One position moved in the acting administrator's name; refused when the
// procedure does not move it.
Outcome<> MoveOnePosition(const Access& access, PositionMove move);
// The moves one after another, each asked for first (`ask`, on `guard`'s
// thread: false passes it over); one refused or failed ends the run with
// its outcome. `ended` also learns whether a move was made.
async::Handle StartPositionMoves(QObject* guard, const Access& access,
                                 std::vector<PositionMove> moves,
                                 std::function<bool(const PositionMove&)> ask,
                                 std::function<void(const Outcome<>&, bool moved)> ended);

// The executing brokers of a trader.
Outcome<QStringList> ReadTraderBrokers(const Access& access, const QString& trader);

// The recorder of a trade, on the current database: ready or not.
Outcome<std::shared_ptr<TradeRecorder>> OpenTradeRecorder(const Access& access);
// A recorded trade's report id (-1: not recorded, with the recorder's
// failure text when its call failed). Its audit record is written once the
// trade is recorded; a failed one is the outcome's one failed part.
enum class TradeRecordPart { Audit = 1 };
struct TradeRecorded {
    using Part = TradeRecordPart;
    int32_t rptid = -1;
    QString failureText;
};
Outcome<TradeRecorded> RecordTradeAudited(const Access& access,
                                          const std::shared_ptr<TradeRecorder>& recorder,
                                          const TradeRecorder::Values& values,
                                          const QString& auditDetails);

} // namespace qb
