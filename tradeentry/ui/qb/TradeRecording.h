#pragma once
// The recording of a trade the entry windows share: the recorder's
// connection opened off the GUI thread, the window's own confirmation, the
// record and its audit off the GUI thread, then what the window does with
// the report id; and the send of a recorded trade to its executor.
#include "qb/Outcome.h"
#include "qb/TradeRecorder.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace qb {

class Session;
class WindowWork;

struct TradeToRecord {
    TradeRecorder::Values values;
    QString auditDetails;
};

struct TradeEntryRun {
    QList<QWidget*> hold; // while the connection opens and the trade is recorded
    // Once the recorder's connection is open (or its box has told it could
    // not be): the trade to record, or nothing when the window stops (it has
    // said why). A failure thrown goes to the error box.
    std::function<std::optional<TradeToRecord>()> prepare;
    QString notAddedTitle; // of "Trade was not added"
    // After the record and its audit record.
    std::function<void(int32_t rptid)> recorded;
};
void RecordEnteredTrade(WindowWork& work, const Session& session, TradeEntryRun run);

// Looks up the trader's executor off the GUI thread and starts the send
// (else the box of a trader without one, or the error box), then `then`.
// A message whose fields were refused is not sent: its box, and the record
// that the trade did not reach the executor.
void SendTradeToExecutor(WindowWork& work, const Session& session, const QString& traderId,
                         const Outcome<QString>& message, quint16 port, std::function<void()> then);

} // namespace qb
