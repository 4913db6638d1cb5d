/*
 * Sends new buying power to the servers and writes audit records of what came of it. A mass update
 * queues one delivery step per line and then a step that writes the gathered records; a single
 * futures amount follows the same pattern with at most one delivery. The steps of a run share one
 * object held by shared_ptr, which collects the results until the closing callback hands them
 * over. The messaging object is captured by reference and has to outlive the run.
 */
#include "qb/BuyingPowerPushes.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/Sequence.h"
#include "qb/ServerMessaging.h"

#include <memory>

namespace qb::account {

namespace {

// Joins the gathered value to the way the sequence ended. A done sequence carries the failed parts
// along; another ending goes through ActionOutcome with the value alone.
template <class T>
Outcome<T> Ended(const Outcome<>& ended, const T& value, const PartFailures<PushPart>& failed) {
    if (ended.isDone())
        return Outcome<T>::Done(value, failed);
    return ActionOutcome(ended, value);
}

// A mass update under way: each trader's record follows his messages.
struct MassUpdate {
    MassUpdateRun run;
    QList<AuditEntry> records;
    PartFailures<PushPart> failed;
};

// Every path calls next without an outcome, also when the message is refused or sending throws.
// The sequence therefore still reaches the record step, and traders served earlier get their audit
// entries. The reason for the stop is kept in run.stopped, where later lines find it and skip
// themselves.
void PushLine(ServerMessaging& messaging, QObject* guard, const std::shared_ptr<MassUpdate>& update,
              const QString& trader, const QString& amount, const Sequence::Next& next) {
    if (!update->run.stopped.isDone())
        return next(); // a line before stopped the pushes
    const Outcome<BuyingPowerMessage> made = MakeBuyingPowerMessage(trader, amount);
    if (!made.isDone()) {
        update->run.stopped = Outcome<>::Refused(made.refusal());
        return next();
    }
    const BuyingPowerMessage& message = made.value();
    try {
        PushBuyingPower(
            messaging, guard, message,
            [update, trader, amount, auditDetails = message.auditDetails,
             next](const ConfigDelivery& delivery) {
                if (delivery.delivered()) {
                    update->records.append({AuditTraderChange, auditDetails});
                } else {
                    // A failed delivery does not stop the run; the lines after it are still sent.
                    // The trader is added once per failed line, so one listed twice can appear
                    // twice in notSent.
                    update->records.append(
                        {AuditTraderChange, NotSentAuditDetails(trader, amount, delivery.failed)});
                    update->run.notSent << trader;
                }
                next();
            });
    } catch (const std::exception& error) {
        update->run.stopped = Outcome<>::Failed(DbFailure::Of(error));
        next();
    }
}

} // namespace

void PushBuyingPower(ServerMessaging& messaging, QObject* context,
                     const BuyingPowerMessage& message,
                     std::function<void(const ConfigDelivery&)> then) {
    messaging.TellServers(message.updateText, message.adminText, context,
                          [context, then = std::move(then)](const ConfigDelivery& delivery) {
                              // The delivery is copied into the inner lambda, because the
                              // reference may no longer be valid when the deferred call runs.
                              async::AfterPendingEvents(context,
                                                        [delivery, then] { then(delivery); });
                          });
}

async::Handle StartMassUpdate(QObject* guard, const Access& access, ServerMessaging& messaging,
                              const TraderList& traders, const QList<MassUpdateLine>& lines,
                              std::function<void(const Outcome<MassUpdateRun>&)> ended) {
    auto update = std::make_shared<MassUpdate>();
    Sequence pushes(guard, QStringLiteral("A mass update of buying power"));
    // The listed spelling is looked up while the steps are queued, and each step keeps its own
    // copies of trader and amount. The traders and lines passed in need not outlive this call.
    for (const MassUpdateLine& line : lines)
        pushes.deliver([&messaging, guard, update, trader = ListSpelling(line.trader, traders),
                        amount = line.amount](Sequence::Next next) {
            PushLine(messaging, guard, update, trader, amount, next);
        });
    pushes.record(
        [access, update] {
            // With no entries nothing is written and the step counts as done, for instance when
            // lines is empty or its first line was refused.
            return GoingOn(update->records.isEmpty() ? Outcome<Nothing>::Done()
                                                     : WriteAuditEntries(access, update->records),
                           PushPart::Records);
        },
        [update](const auto& written) { update->failed = written.failedParts(); });
    // This outcome tells how the sequence ended. Whether a line stopped the pushes has to be read
    // from run.stopped in the value.
    return pushes.start([update, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(Ended(outcome, update->run, update->failed));
    });
}

async::Handle StartFuturesOnTheFly(QObject* guard, const Access& access, ServerMessaging& messaging,
                                   const QString& trader, const QString& amount,
                                   std::function<void(const Outcome<FuturesPush>&)> ended) {
    struct Sending {
        FuturesPush push;
        QString details;
        PartFailures<PushPart> failed;
    };
    auto sending = std::make_shared<Sending>();
    Sequence send(guard, QStringLiteral("A futures buying power of ") + trader);
    const Outcome<FuturesBuyingPowerMessage> made = MakeFuturesBuyingPowerMessage(trader, amount);
    // The message is made before anything is queued. If it is refused, no delivery step is added
    // and the sequence consists of the record step alone.
    if (made.isDone()) {
        sending->push.confirmation = made.value().confirmation;
        send.deliver([&messaging, guard, sending, trader, amount,
                      message = made.value()](Sequence::Next next) {
            try {
                messaging.SendToConfig(
                    message.configText, guard,
                    [sending, trader, amount, message, next](const ConfigDelivery& delivery) {
                        // Has to be set before next is called, since the record step writes
                        // whatever details holds at that point.
                        sending->details =
                            delivery.delivered()
                                ? message.auditDetails
                                : FuturesNotSentAuditDetails(trader, amount, delivery.failed);
                        next();
                    });
            } catch (const std::exception& error) {
                // Here the failure goes to the sequence itself, unlike in PushLine, which keeps it
                // in its run and moves on.
                next(Outcome<>::Failed(DbFailure::Of(error)));
            }
        });
    } else {
        // Saved, not sent: the record says so.
        sending->push.refused = Outcome<>::Refused(made.refusal());
        sending->details = FuturesRefusedAuditDetails(trader, amount, made.reason());
    }
    send.record(
        [access, sending] {
            return GoingOn(WriteAuditRecord(access, AuditTraderChange, sending->details),
                           PushPart::Records);
        },
        [sending](const auto& written) { sending->failed = written.failedParts(); });
    return send.start([sending, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(Ended(outcome, sending->push, sending->failed));
    });
}

} // namespace qb::account
