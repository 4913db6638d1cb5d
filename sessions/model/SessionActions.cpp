/*
 * Queues the longer session actions as steps of a Sequence: executor checks, server setting moves,
 * message sends and log-offs. The steps run after the starting function has returned, so what they
 * pass on lives in a shared struct held by their lambdas. Messages go out in deliver steps, and
 * the audit and log-off writes follow in record steps that read what was really sent. The caller's
 * `ended` receives the collected result.
 */
#include "qb/SessionActions.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/LogoffMessages.h"
#include "qb/MessageKinds.h"
#include "qb/MessageTexts.h"
#include "qb/Sequence.h"
#include "qb/ServerMessaging.h"
#include "qb/TextHelpers.h"

#include <memory>
#include <optional>

namespace qb {

namespace {
constexpr int kChecksOfViewAll = 5;

// An exception from one channel skips those after it; both callers catch it and turn it into a
// failed outcome.
void SendLogoffTexts(ServerMessaging& messaging, const logoff::LogoffTexts& texts) {
    messaging.SendUpdate(texts.update);
    messaging.SendAdminMessage(texts.admin);
    messaging.SendToConfig(texts.config);
}

// The writes ending a log-off: a failure of them all is one of a procedure,
// and the log-off goes on. Stopped under way (Exit's Stop), it says nothing.
Outcome<LogoffWritesEnd> LogoffWritten(const Access& access, const LogoffWrites& writes) {
    const Outcome<LogoffWritesEnd> written = RunLogoffWrites(access, writes);
    // Asked after the writes return, so a stop during them is reported as cancelled whatever they
    // gave.
    if (async::detail::CancelRequested())
        return Outcome<LogoffWritesEnd>::Cancelled();
    return GoingOn(written, LogoffPart::Procedure);
}
} // namespace

// Runs check 0 first as a connection test and queues the five real checks from its callback. Each
// check makes its own ExecutorMaint, so each opens and uses a separate connection.
async::Handle
StartAllExecutorChecks(QObject* guard, const Access& access,
                       std::function<bool(int check, const ExecutorCheckRun&)> checked,
                       std::function<void(const Outcome<>&)> ended) {
    Sequence checks(guard, QStringLiteral("The executor checks"));
    checks.run([access] { return RunExecutorCheck(access, 0); },
               [checks, access, checked](const Outcome<ExecutorCheckRun>& connected) mutable {
                   // When the caller answers false, no check is queued and the sequence has
                   // nothing more to run.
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

async::Handle
StartServerSettingMoves(QObject* guard, const Access& access, QList<ServerSettingMove> moves,
                        std::function<void(qsizetype at, const Outcome<SettingMoved>&)> moved,
                        std::function<void(const Outcome<>&)> ended) {
    QStringList traders;
    for (const ServerSettingMove& move : moves)
        traders << move.trader;
    Sequence moving(guard, QStringLiteral("A move of the server settings of ") +
                               NamesInWords(traders, QStringLiteral("users")));
    // One write step per move, each with its own copy of the move; `at` tells the caller which
    // entry of the list the outcome belongs to.
    for (qsizetype at = 0; at < moves.size(); ++at)
        moving.write([access, move = moves[at]] { return MoveServerSetting(access, move); },
                     [moved, at](const Outcome<SettingMoved>& done) { moved(at, done); });
    return moving.start(std::move(ended));
}

// Sends the text chunk by chunk, then queues the confirmation and writes one audit record for the
// whole send. A refusal or failure is kept in end.stopped rather than passed to the sequence, so
// the record step still runs for the chunks that already went out.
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
            // Once a chunk has stopped the send, the remaining ones pass through without sending.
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
                // Added between the two sends: if the update channel throws, the chunk is left out
                // of the record, but if a later channel throws, it is recorded, as its update text
                // has already gone.
                sending->sentIds.append(chunk);
                messaging.SendAdminMessage(built.value().current);
                // The step ends in the delivery callback, so the next chunk waits until this one's
                // config delivery has reported.
                messaging.SendToConfig(built.value().current, &messaging,
                                       [sending, next](const ConfigDelivery& delivery) {
                                           // A host that failed for several chunks is named once.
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
            // Nothing went out, so there is nothing to record.
            if (sending->sentIds.isEmpty())
                return GoingOn(Outcome<>::Done(), MessagePart::Record);
            // For a chunked send legacyText covers one chunk only, so the details list the
            // recipients of all the chunks in sentIds instead.
            const QString details = messages::SendAuditDetails(
                sending->chunked ? messages::LegacyRecipientPart(sending->sentIds)
                                 : sending->legacyText,
                sending->end.notReached);
            return GoingOn(WriteAuditRecord(access, AuditMessaging, details), MessagePart::Record);
        },
        [sending](const auto& written) {
            // A failed record does not undo the send: it is reported as a failed part beside the
            // result.
            if (const DbFailure* failure = written.failedParts().of(MessagePart::Record))
                sending->failed.add(*failure, MessagePart::Record);
        });
    return send.start([sending, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(outcome.isDone() ? Outcome<MessageSent>::Done(sending->end, sending->failed)
                               : ActionOutcome(outcome, sending->end));
    });
}

// Queues three steps for each office: mark its logins and fetch their ids, send the texts, then
// write. Each office's writes thus come before the next office is marked, and a stop part way
// leaves the earlier offices complete.
async::Handle StartOfficeLogoff(ServerMessaging& messaging, const Access& access,
                                QList<OfficeToLogOff> offices, bool allOffices, int frontEnd,
                                QList<int> procedureCodes, LogoffShow show,
                                std::function<void(const Outcome<LogoffEnd>&)> ended) {
    auto end = std::make_shared<LogoffEnd>();
    Sequence logoff(&messaging,
                    allOffices ? QStringLiteral("A log-off of all offices")
                               : QStringLiteral("A log-off of office ") + offices.value(0).name);
    for (const OfficeToLogOff& office : offices) {
        struct Office {
            QStringList ids;
            std::optional<LogoffWrites> writes; // once its traders were told
        };
        // A new one for each office, shared by its three steps, so one office's ids and writes
        // cannot reach another's.
        auto at = std::make_shared<Office>();
        logoff.run(
            [access, code = office.accountCode] { return MarkOfficeLoggedOff(access, code); },
            [end, at, show](const Outcome<MarkedUsers>& logins) {
                show.marked(logins);
                if (!logins.failedParts().empty()) // the mark; the log-off goes on
                    end->failed = true;
                at->ids = logins.value().ids;
            });
        logoff.deliver([&messaging, end, at, office, allOffices, frontEnd,
                        procedureCodes](Sequence::Next next) {
            QStringList ids = at->ids;
            // Of all offices, one without users is passed over.
            if (ids.isEmpty() && !allOffices)
                return next(Outcome<>::Refused(
                    Outcome<>::Refusal(QStringLiteral("There are no users in this office"),
                                       vbOKOnly, QStringLiteral("No users selected"))));
            // Blank ids go after the check for no users, so a single office with nothing but blank
            // ids is not refused; it just sends and writes nothing.
            ids.removeAll(QString());
            if (ids.isEmpty()) {
                end->told = allOffices;
                return next();
            }
            const Outcome<logoff::LogoffTexts> texts = logoff::GroupLogoffTexts(ids, frontEnd);
            // The offices logged off before this one are on record already.
            if (!texts.isDone())
                return next(ActionOutcome(texts, Nothing()));
            try {
                // The texts go out before the writes start.
                SendLogoffTexts(messaging, texts.value());
            } catch (const std::exception& error) {
                return next(Outcome<>::Failed(DbFailure::Of(error)));
            }
            LogoffWrites writes;
            writes.traderList = ids.join(u',');
            writes.frontEnds = procedureCodes;
            writes.auditsAfter = {QStringLiteral("Logged off all users in office ") + office.name};
            // Set only after the texts went out; without it the record step below ends Done and
            // writes nothing.
            at->writes = writes;
            async::AfterPendingEvents(&messaging, [next] { next(); });
        });
        logoff.stoppableRecord(
            [access, at] {
                return at->writes ? LogoffWritten(access, *at->writes)
                                  : Outcome<LogoffWritesEnd>::Done();
            },
            [end, show](const Outcome<LogoffWritesEnd>& written) {
                show.written(written);
                // Kept once set, so a failure at the first office still shows after later ones
                // succeed.
                end->failed = end->failed || written.failedParts().has(LogoffPart::Procedure);
            });
    }
    return logoff.start([end, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(ActionOutcome(outcome, *end));
    });
}

// Sends the texts user by user and makes all the writes in one step at the end, unlike the office
// log-off, which writes after each office. A refusal or failure is held in end.stopped so that
// this last step still runs.
async::Handle StartUserLogoff(ServerMessaging& messaging, const Access& access,
                              QList<std::pair<int, QString>> rows, int frontEnd,
                              QList<int> procedureCodes, LogoffShow show,
                              std::function<void(const Outcome<LogoffEnd>&)> ended) {
    struct Users {
        LogoffEnd end;
        QStringList traders; // told so far
        LogoffWrites writes;
    };
    auto users = std::make_shared<Users>();
    QStringList ids;
    for (const auto& row : rows)
        ids << row.second;
    Sequence logoff(&messaging,
                    QStringLiteral("A log-off of ") + NamesInWords(ids, QStringLiteral("users")));
    for (const auto& [row, id] : rows)
        logoff.deliver([&messaging, users, show, row, id, frontEnd](Sequence::Next next) {
            // After a stop the remaining users are passed over, neither told nor recorded.
            if (!users->end.stopped.isDone())
                return next();
            const Outcome<logoff::LogoffTexts> texts = logoff::TraderLogoffTexts(id, frontEnd);
            // What went out is on record before a refusal or failure is told.
            if (!texts.isDone()) {
                users->end.stopped = ActionOutcome(texts, Nothing());
                return next();
            }
            try {
                SendLogoffTexts(messaging, texts.value());
            } catch (const std::exception& error) {
                users->end.stopped = Outcome<>::Failed(DbFailure::Of(error));
                return next();
            }
            // The user counts as told only here, after the texts were sent without an exception
            // and pending events were handled.
            async::AfterPendingEvents(&messaging, [users, show, row, id, next] {
                users->traders.append(id);
                users->writes.auditsBefore.append(QStringLiteral("Logged off user ") + id);
                show.told(row);
                next();
            });
        });
    logoff.stoppableRecord(
        [access, users, procedureCodes] {
            LogoffWrites writes = users->writes;
            // After a stop only the audits of the users told are written. With users A and B,
            // where B's texts are refused, "Logged off user A" is recorded, while the trader list
            // and front ends of the writes are left unset.
            if (users->end.stopped.isDone()) {
                writes.traderList = users->traders.join(u',');
                writes.frontEnds = procedureCodes;
            }
            return LogoffWritten(access, writes);
        },
        [users, show](const Outcome<LogoffWritesEnd>& written) {
            show.written(written);
            users->end.failed = written.failedParts().has(LogoffPart::Procedure);
            // Filled after a stop too, so the caller learns who was told even when the writes had
            // no trader list.
            users->end.traderList = users->traders.join(u',');
        });
    return logoff.start([users, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(ActionOutcome(outcome, users->end));
    });
}

} // namespace qb
