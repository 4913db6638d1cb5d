/*
 * Carries out the work behind the firm limits and the firm kill switch. Loading and saving gather
 * their failures as FirmPart entries beside a done outcome, so that what did succeed is still
 * delivered. The kill switch runs as a sequence: KillFirm writes to the database first, then for
 * each trader it returned TellTrader informs the servers and RecordTold writes the audit record.
 * One shared KillSwitchRun collects the progress and the traders not told, and is handed to the
 * final callback.
 */
#include "qb/FirmOperations.h"

#include "qb/Audit.h"
#include "qb/CurrentError.h"
#include "qb/FirmRules.h"
#include "qb/MessageKinds.h"
#include "qb/PermsCalls.h"
#include "qb/Sequence.h"
#include "qb/ServerMessaging.h"
#include "qb/VbRuntime.h"

namespace qb {

Outcome<FirmLimitsLoad> LoadFirmLimitsWindow(const Access& access) {
    FirmLimitsLoad load;
    Outcome<FirmLimitsLoad>::Failures failed;
    {
        // Opened outside the try: a connection that cannot be opened ends the whole load with an
        // exception, while a failure to read the rights is only noted and the limits are still
        // read. The block lets go of this connection before the backup one is opened.
        ado::Connection current = access.open(Db::Current);
        try {
            load.rights =
                perms::ObjectRights(current, access.adminUser, QStringLiteral("frmAccountMgmt"),
                                    QString::fromLatin1(UAPerms::kApplication));
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, current), FirmPart::Rights);
        }
    }
    ado::Connection backup;
    try {
        // Here the opening is inside the try, so a backup database that cannot be reached costs
        // only the limits and the rights are still returned.
        backup = access.open(Db::Backup);
        load.limits = FirmLimits(backup, access.adminUser);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, backup), FirmPart::Limits);
    }
    return Outcome<FirmLimitsLoad>::Done(load, failed);
}

Outcome<WithParts<int, FirmPart>> SaveFirmLimitRows(const Access& access,
                                                    const QList<FirmLimitsRow>& rows) {
    int stored = 0;
    PartFailures<FirmPart> failed;
    ado::Connection cn = access.open(Db::Current);
    for (const FirmLimitsRow& row : rows) {
        try {
            // The cell texts are converted before the call is made, so a row with a cell that
            // LimitValue rejects is not stored at all. value() gives an empty text for a missing
            // cell instead of reading past the list.
            SaveFirmLimits(cn, row.mpid,
                           {firms::LimitValue(row.limits.value(0)),
                            firms::LimitValue(row.limits.value(1)),
                            firms::LimitValue(row.limits.value(2))});
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), FirmPart::Store);
            // The first row that cannot be stored ends the save, and the rows before it stay
            // written. With three rows and a failure at the second, stored is 1 and the third is
            // never tried.
            break;
        }
        // Counted before the audit record is written: the row is in the database whether or not
        // its record succeeds, and a failed record does not stop the rows after it.
        ++stored;
        try {
            InsertAudit(cn, access, AuditTraderChange,
                        firms::LimitsAuditDetails(row.mpid, row.limits));
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), FirmPart::Audit);
        }
    }
    return Outcome<WithParts<int, FirmPart>>::Done(stored, failed);
}

Outcome<QStringList> ReadAdministratorFirms(const Access& access) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) {
        return AdministratorFirms(cn, access.adminUser);
    });
}

Outcome<FirmKill> KillFirm(const Access& access, const QString& mpid) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        const KillSwitchResult result =
            KillSwitchByMPID(cn, access.adminUser, access.localIP, mpid);
        // Only -2 is treated as a refusal, and it leaves before the audit so that no record claims
        // a kill that did not happen. From here on the kill stands, which is why a failed record
        // is just a failed part of a done outcome.
        if (result.returnValue == -2)
            return Outcome<FirmKill>::Refused({firms::KillSwitchRefusedText(mpid), vbOKOnly});
        Outcome<FirmKill>::Failures failed;
        try {
            InsertAudit(cn, access, AuditTraderChange, firms::KillSwitchAuditDetails(mpid));
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), FirmPart::Audit);
        }
        return Outcome<FirmKill>::Done(result, failed);
    });
}

namespace {

// One trader of a kill switch run.
struct Telling {
    // Does not own the run: the shared pointer made in StartKillSwitch has to outlive each use of
    // this one.
    KillSwitchRun* run;
    std::optional<QString> id;
    // Filled by TellTrader and read afterwards by the record step, which shares this object with
    // it.
    QString details; // his audit record (none when empty)
};

// The trader's buying power of 0 to the servers; `told` once it is known
// what reached them, with his audit record's details.
void TellTrader(ServerMessaging& messaging, QObject* guard, std::shared_ptr<Telling> trader,
                std::function<void()> told) {
    const QString amount = QStringLiteral("0");
    QString reason;
    try {
        // A trader without an id takes the same way out as an exception: the catch below fetches
        // the reason, and he is listed under "?".
        if (!trader->id)
            Raise(vbErrInvalidNull);
        const QString id = *trader->id;
        // An id its message cannot carry is not told, and recorded so.
        const Outcome<BuyingPowerTexts> texts = BuyingPowerPush(id, amount);
        if (texts.isDone()) {
            messaging.TellServers(
                texts.value().update, texts.value().admin, guard,
                [trader, id, amount, told](const ConfigDelivery& delivery) {
                    // A delivery that did not reach its servers is still audited, because the
                    // buying power was already zeroed in the database. The record then names the
                    // hosts that were missed.
                    if (delivery.delivered()) {
                        trader->details = firms::BuyingPowerAuditDetails(id, amount);
                    } else {
                        trader->run->notTold.append(id + QStringLiteral(": ") +
                                                    NotSentToConfigText(delivery.failed));
                        trader->details =
                            firms::BuyingPowerNotReachedAuditDetails(id, amount, delivery.failed);
                    }
                    told();
                });
            // The callback above calls told once the delivery has ended. Without this return the
            // code below would report the trader as not told and call told a second time.
            return;
        }
        reason = texts.reason();
    } catch (const std::exception& error) {
        reason = ErrorDescription(error);
    }
    trader->run->notTold.append((trader->id ? *trader->id : QStringLiteral("?")) +
                                QStringLiteral(": ") + reason);
    // Without an id there is nobody to name in a record, so details stays empty and RecordTold
    // writes nothing.
    if (trader->id)
        trader->details = firms::BuyingPowerNotSentAuditDetails(*trader->id, amount, reason);
    told();
}

// A failed record is shown, and the run goes on.
Outcome<WithParts<Nothing, FirmPart>> RecordTold(const Access& access, const QString& details) {
    return GoingOn(details.isEmpty() ? Outcome<>::Done()
                                     : WriteAuditRecord(access, AuditTraderChange, details),
                   FirmPart::Audit);
}

} // namespace

// Queues the database write and starts the sequence; the outcome arrives later through ended.
// messaging is captured by reference and used by the later steps, so it must live until the
// sequence has ended.
async::Handle StartKillSwitch(QObject* guard, const Access& access, ServerMessaging& messaging,
                              const QString& mpid, KillSwitchShow show,
                              std::function<void(const Outcome<KillSwitchRun>&)> ended) {
    auto run = std::make_shared<KillSwitchRun>();
    run->mpid = mpid;
    Sequence kill(guard, QStringLiteral("A kill switch of firm ") + mpid);
    // The steps for the traders are queued from the handler of this write, because who has to be
    // told is known only from its result.
    kill.write(
        [access, mpid] { return KillFirm(access, mpid); },
        [kill, run, access, &messaging, guard, show](const Outcome<FirmKill>& killed) mutable {
            show.killed(killed.failedParts());
            // The database has zeroed them all: each is told in turn.
            const KillSwitchResult& result = killed.value();
            // The total is set before the first trader is told, so that telling can already show
            // done against it.
            run->traders = int(result.traders.size());
            for (const std::optional<QString>& id : result.traders) {
                auto trader = std::make_shared<Telling>(Telling{run.get(), id, {}});
                // The deliver step must come before the record step of the same trader, since it
                // decides what the record says. next is passed on as told, so the step ends when
                // the result of the delivery is known and not when the message is handed over.
                kill.deliver(
                    [run, trader, &messaging, guard, telling = show.telling](Sequence::Next next) {
                        telling(*run);
                        TellTrader(messaging, guard, trader, [next] { next(); });
                    });
                kill.record([access, trader] { return RecordTold(access, trader->details); },
                            [run, recorded = show.recorded](const auto& written) {
                                // Counts traders dealt with, not traders reached: one listed in
                                // notTold adds to it as well.
                                ++run->done;
                                recorded(written.failedParts());
                            });
            }
        });
    // The final callback holds the shared run too, so the counts and the list of traders not told
    // are still there when ended receives them.
    return kill.start([run, ended = std::move(ended)](const Outcome<>& outcome) {
        ended(ActionOutcome(outcome, *run));
    });
}

} // namespace qb
