/*
 * Takes an entered trade from its window to the database and on to the trader's executor.
 * RecordEnteredTrade opens a recorder, asks the run's prepare callback for the values and passes
 * them to Record, which hands the new report id to the run's recorded callback; from there the
 * window can call SendTradeToExecutor. Database steps go through WindowWork, and their results are
 * shown in the callbacks that follow. One shared TradeEntryRun keeps the window's callbacks alive
 * across the steps.
 */
#include "qb/TradeRecording.h"

#include "qb/AuditCode.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/ExecutorLink.h"
#include "qb/Outcome.h"
#include "qb/ServerMessaging.h"
#include "qb/ShowOutcome.h"
#include "qb/TradeEntryOperations.h"
#include "qb/WindowWork.h"

#include <memory>

namespace qb {

namespace {

void Record(WindowWork& work, const Access& access, const std::shared_ptr<TradeEntryRun>& run,
            const std::shared_ptr<TradeRecorder>& recorder, const TradeToRecord& trade) {
    // The recorder is captured by shared pointer, which keeps its connection and command alive
    // until the write has ended.
    work.start(
        run->hold,
        [access, recorder, trade] {
            return RecordTradeAudited(access, recorder, trade.values, trade.auditDetails);
        },
        [run](const Outcome<TradeRecorded>& done) {
            Show(done, {[&run](const TradeRecorded& recorded) {
                            // An id of 0 or more means recorded. For -1 the recorder's own text
                            // comes first, when there is one, and then the general box.
                            if (recorded.rptid >= 0)
                                return true;
                            if (!recorded.failureText.isEmpty())
                                MsgBox(recorded.failureText);
                            MsgBox(QStringLiteral("Trade was not added"), vbOKOnly,
                                   run->notAddedTitle);
                            return false;
                        },
                        TradeRecordPart::Audit, // the trade stays recorded
                        [&run](const TradeRecorded& recorded) { run->recorded(recorded.rptid); }});
        });
}

} // namespace

void RecordEnteredTrade(WindowWork& work, const Session& session, TradeEntryRun entry) {
    // Both steps and their callbacks hold the same run, so it lasts until the last of them is
    // gone.
    const auto run = std::make_shared<TradeEntryRun>(std::move(entry));
    const Access access = Access::Of(session);
    work.start(
        run->hold, [access] { return OpenTradeRecorder(access); },
        [&work, access, run](const Outcome<std::shared_ptr<TradeRecorder>>& opened) {
            if (ShowIfNotDone(opened))
                return;
            const std::shared_ptr<TradeRecorder>& recorder = opened.value();
            // A recorder that is not ready does not end the run here: prepare is still called, and
            // Record then answers -1, which leads to the "Trade was not added" box.
            if (!recorder->ready())
                MsgBox(TradeRecorder::ConnectFailedText());
            std::optional<TradeToRecord> trade;
            // An exception from prepare is shown and ends the run. An empty trade ends it too,
            // without a box from here and before anything is written.
            const bool ran = CallShowingError([&] { trade = run->prepare(); });
            if (!ran)
                return;
            if (trade)
                Record(work, access, run, recorder, *trade);
        });
}

namespace {
// How a send to the executor ended: the record's failure, then the send's.
void ShowExecutorSendEnd(const Outcome<Nothing>& written, const std::optional<QString>& unsent) {
    Show(written);
    if (unsent)
        MsgBox(*unsent);
}
} // namespace

void SendTradeToExecutor(WindowWork& work, const Session& session, const QString& traderId,
                         const Outcome<QString>& built, quint16 port, std::function<void()> then) {
    const Access access = Access::Of(session);
    // A message that could not be built is both shown and audited, and `then` still runs so that
    // the caller's closing step is not lost.
    if (!built.isDone()) {
        ShowIfNotDone(built);
        StartAuditWrite(access, {{AuditTradeAdd, UnsentTradeText(traderId, built)}},
                        &ShowAuditFailures);
        return then();
    }
    const QString message = built.value();
    // The lookup passes an empty hold list, unlike the recording steps, which pass run->hold.
    work.start(
        {}, [access, traderId] { return FindTradeExecutor(access, traderId); },
        [access, traderId, message, port,
         then = std::move(then)](const Outcome<std::optional<QString>>& found) {
            // There are three endings: a failed lookup is shown, a missing address gets its own
            // box, and a found address starts the send. `then` follows each of them and does not
            // wait for the send to end.
            if (!ShowIfNotDone(found)) {
                if (!found.value())
                    MsgBox(NoExecutorAddressText(traderId));
                else
                    StartExecutorSend(access, *found.value(), message, &ShowExecutorSendEnd, port);
            }
            then();
        });
}

} // namespace qb
