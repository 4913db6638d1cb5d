#include "qb/SessionActions.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/MessageKinds.h"
#include "qb/MessageTexts.h"
#include "qb/Sequence.h"
#include "qb/ServerMessaging.h"
#include "qb/TextHelpers.h"

#include <memory>

namespace qb {

namespace {
constexpr int kChecksOfViewAll = 5;
} // namespace

async::Handle
StartAllExecutorChecks(QObject* guard, const Access& access,
                       std::function<bool(int check, const ExecutorCheckRun&)> checked,
                       std::function<void(const Outcome<>&)> ended) {
    Sequence checks(guard, QStringLiteral("The executor checks"));
    checks.run([access] { return RunExecutorCheck(access, 0); },
               [checks, access, checked](const Outcome<ExecutorCheckRun>& connected) mutable {
                   if (!checked(0, connected.value()))
                       return;
                   for (int check = 1; check <= kChecksOfViewAll; ++check)
                       checks.run([access, check] { return RunExecutorCheck(access, check); },
                                  [checked, check](const Outcome<ExecutorCheckRun>& run) {
                                      checked(check, run.value());
                                  });
               });
    return checks.start(std::move(ended));
}

async::Handle StartServerSettingMoves(QObject* guard, const Access& access,
                                      QList<ServerSettingMove> moves,
                                      std::function<void(qsizetype at, const Outcome<>&)> moved,
                                      std::function<void(const Outcome<>&)> ended) {
    QStringList traders;
    for (const ServerSettingMove& move : moves)
        traders << move.trader;
    Sequence moving(guard, QStringLiteral("A move of the server settings of ") +
                               NamesInWords(traders, QStringLiteral("users")));
    for (qsizetype at = 0; at < moves.size(); ++at)
        moving.write([access, move = moves[at]] { return MoveServerSetting(access, move); },
                     [moved, at](const Outcome<>& done) { moved(at, done); });
    return moving.start(std::move(ended));
}

async::Handle StartMessageSend(ServerMessaging& messaging, const Access& access,
                               const QStringList& ids, const QString& text,
                               std::function<void(const QStringList& notReached)> sent,
                               std::function<void(const Outcome<MessageSent>&)> ended) {
    struct Sending {
        bool chunked = false;
        QString legacyText;  // the update-channel text of the last chunk
        QStringList sentIds; // every chunk that began to go out
        MessageSent end;
        Outcome<MessageSent>::Failures failed;
    };
    auto sending = std::make_shared<Sending>();
    const QList<QStringList> chunks = messages::RecipientChunks(ids);
    sending->chunked = chunks.size() > 1;
    Sequence send(&messaging,
                  QStringLiteral("A message to ") + NamesInWords(ids, QStringLiteral("users")));
    for (const QStringList& chunk : chunks)
        send.deliver([&messaging, sending, chunk, text](Sequence::Next next) {
            if (!sending->end.stopped.isDone())
                return next();
            const Outcome<AdminTexts> built = AdminTextMessage(chunk, text);
            if (!built.isDone()) {
                sending->end.stopped = ActionOutcome(built, Nothing());
                return next();
            }
            try {
                sending->legacyText = built.value().legacy;
                messaging.SendUpdate(built.value().legacy);
                sending->sentIds.append(chunk);
                messaging.SendAdminMessage(built.value().current);
                messaging.SendToConfig(built.value().current, &messaging,
                                       [sending, next](const ConfigDelivery& delivery) {
                                           for (const QString& host : delivery.failed)
                                               if (!sending->end.notReached.contains(host))
                                                   sending->end.notReached.append(host);
                                           next();
                                       });
            } catch (const std::exception& error) {
                sending->end.stopped = Outcome<>::Failed(DbFailure::Of(error));
                next();
            }
        });
    send.deliver([&messaging, sending, sent](Sequence::Next next) {
        next();
        // The confirmation does not wait for the record: it comes as the record starts.
        if (sending->end.stopped.isDone())
            QMetaObject::invokeMethod(
                &messaging, [sent, notReached = sending->end.notReached] { sent(notReached); },
                Qt::QueuedConnection);
    });
    send.record(
        [access, sending] {
            if (sending->sentIds.isEmpty())
                return Outcome<>::Done();
            const QString details = messages::SendAuditDetails(
                sending->chunked ? messages::LegacyRecipientPart(sending->sentIds)
                                 : sending->legacyText,
                sending->end.notReached);
            return GoingOn(WriteAuditRecord(access, AuditMessaging, details), MessagePart::Record);
        },
        [sending](const Outcome<>& written) {
            if (const DbFailure* failure = written.failedParts().of(MessagePart::Record))
                sending->failed.add(*failure, MessagePart::Record);
        });
    return send.start([sending, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(outcome.isDone() ? Outcome<MessageSent>::Done(sending->end, sending->failed)
                               : ActionOutcome(outcome, sending->end));
    });
}

} // namespace qb
